/*
 * Finds a recording by name as a .caf file in the user's documents folder. No player is held here,
 * so play reports false and both times read 0.
 */
#include "settings/SessionAudio.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace SessionAudio {

QString recordingPath(const QString& fileName)
{
    if (fileName.isEmpty())
        return QString();
    const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                             .filePath(fileName + QStringLiteral(".caf"));
    // A folder of that name also gives the empty string.
    return QFileInfo(path).isFile() ? path : QString();
}

bool play(const QString&)
{
    return false;
}

bool hasPlayer()
{
    return false;
}

double duration()
{
    return 0;
}

double currentTime()
{
    return 0;
}

void resume() { }

void pause() { }

void stop() { }

void releasePlayer() { }
}
