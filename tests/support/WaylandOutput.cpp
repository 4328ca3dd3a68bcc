/*
 * Runs grim to save a screenshot and loads it back.
 */
#include "support/WaylandOutput.h"

#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>

QImage WaylandOutput::picture(const QString& fileName)
{
    const QString file = QDir(TestEnv::outputDir()).filePath(fileName);
    // Without this, a picture left by an earlier run could pass for the new one.
    QFile::remove(file);
    QProcess grim;
    grim.start(QStringLiteral("grim"), { file });
    if (!grim.waitForFinished(20000) || grim.exitCode() != 0)
        return QImage();
    return QImage(file);
}
