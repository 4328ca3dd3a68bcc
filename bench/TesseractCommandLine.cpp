#include "TesseractCommandLine.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

double tesseractCommandLineMs(const QString& file)
{
    QProcess tesseract;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("OMP_THREAD_LIMIT", "1");
    tesseract.setProcessEnvironment(env);
    tesseract.setStandardOutputFile(QProcess::nullDevice());
    tesseract.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    tesseract.start(QStringLiteral("tesseract"), { file, "-", "-l", "eng" });
    tesseract.waitForFinished(120000);
    return double(clock.nsecsElapsed()) / 1e6;
}
