#include "kit/SaveLocation.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUrl>

namespace SaveLocation {

QString startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString shownFolder(const QString& path)
{
    QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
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
