#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

// A picture of the whole desktop from the desktop's screenshot portal
// (org.freedesktop.portal.Screenshot). It asks without a dialog first; a
// desktop that refuses that is asked again interactively, where it shows its
// own dialog. The file the portal wrote is read and, when it lies in the
// temporary folder, removed: a picture of the screen is not left behind.
// The callback runs once on the GUI thread with the picture (opaque), or a
// null picture and a message for the user.
namespace PortalScreenshot {

using Done = std::function<void(const QImage& picture, const QString& message)>;

void take(QObject* context, Done done);

// The messages.
QString missingMessage();
QString refusedMessage();
QString cancelledMessage();
QString unreadableMessage();

// Reads the picture a portal answered with (a file: address) and removes
// the file when it lies under one of the temporary folders.
QImage readPicture(const QString& uri, const QStringList& temporaryFolders);

}
