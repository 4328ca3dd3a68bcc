/*
 * Picks folders for file panels and turns a saved file's path into text for showing or copying;
 * nothing here is stored between calls.
 */
#include "kit/SaveLocation.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUrl>

namespace SaveLocation {

namespace {
    // The user's folder of that kind where there is one, else the home folder.
    QString userFolder(QStandardPaths::StandardLocation kind)
    {
        const QString folder = QStandardPaths::writableLocation(kind);
        // writableLocation() can name a folder that does not exist, so it is checked on disk.
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
        return QDir::homePath();
    }
}

QString startFolder()
{
    return userFolder(QStandardPaths::DocumentsLocation);
}

QString pictureFolder()
{
    return userFolder(QStandardPaths::PicturesLocation);
}

QString shownFolder(const QString& path)
{
    QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    // The added characters make this text for display only, not a path to open.
    folder.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    return folder;
}

QString fileUrlText(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

void copyLink(const QString& path)
{
    QGuiApplication::clipboard()->setText(fileUrlText(path));
}
}
