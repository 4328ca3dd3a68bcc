/*
 * Takes a desktop picture through the screenshot portal and turns each outcome into a picture or a
 * message for the user. take() starts ask() without a dialog; a refusal makes ask() call itself
 * once more with the dialog, and the callback travels along until an outcome is final. A granted
 * request hands its address to readPicture(), which loads the file and clears it from the
 * temporary folder.
 */
#include "platform/core/PortalScreenshot.h"

#include "platform/core/Log.h"
#include "platform/core/PortalRequest.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
// A picture without a dialog comes at once; a dialog waits for the user.
constexpr int kQuietTimeoutMs = 20000;
constexpr int kDialogTimeoutMs = 180000;

// The context owns the request, so the reply handler, which uses the context again for a second
// round, runs only while it lives.
void ask(QObject* context, bool interactive, PortalScreenshot::Done done)
{
    const QVariantMap options { { QStringLiteral("modal"), true }, { QStringLiteral("interactive"), interactive } };
    PortalRequest::send(
        QDBusConnection::sessionBus(), kInterface, QStringLiteral("Screenshot"), { QString(), options }, context,
        [context, interactive, done](uint code, const QVariantMap& results) {
            if (code == PortalRequest::kGranted) {
                // QDir::tempPath() follows the TMPDIR variable and may differ from /tmp, where the
                // portal, a process of its own, may still write; so both are listed.
                const QImage picture = PortalScreenshot::readPicture(
                    results.value(QStringLiteral("uri")).toString(), { QDir::tempPath(), QStringLiteral("/tmp") });
                done(picture, picture.isNull() ? PortalScreenshot::unreadableMessage() : QString());
                return;
            }
            if (code == PortalRequest::kNoPortal) {
                Log::line(QStringLiteral("screenshot portal: ") + results.value(QStringLiteral("error")).toString());
                done(QImage(), PortalScreenshot::missingMessage());
                return;
            }
            if (code == PortalRequest::kCancelled) {
                done(QImage(), PortalScreenshot::cancelledMessage());
                return;
            }
            // Refused without a dialog: the desktop may allow it with one.
            if (!interactive && code != PortalRequest::kTimedOut) {
                // This happens at most once, because the second round is interactive and fails the
                // condition above. A timed-out quiet request is not repeated and ends as refused.
                Log::line(QStringLiteral("screenshot portal: asking again with the desktop's dialog"));
                ask(context, true, done);
                return;
            }
            done(QImage(), PortalScreenshot::refusedMessage());
        },
        interactive ? kDialogTimeoutMs : kQuietTimeoutMs);
}

}

namespace PortalScreenshot {

void take(QObject* context, Done done)
{
    ask(context, false, std::move(done));
}

QString missingMessage()
{
    return QStringLiteral("桌面未提供截屏服务（xdg-desktop-portal），无法使用屏幕翻译");
}

QString refusedMessage()
{
    return QStringLiteral("桌面拒绝了截屏请求，无法使用屏幕翻译");
}

QString cancelledMessage()
{
    return QStringLiteral("已取消截屏");
}

QString unreadableMessage()
{
    return QStringLiteral("无法读取桌面提供的屏幕截图");
}

// An address that is not a local file, an empty one included, gives a null picture and removes
// nothing.
QImage readPicture(const QString& uri, const QStringList& temporaryFolders)
{
    const QUrl url(uri);
    if (!url.isLocalFile())
        return QImage();
    const QString path = url.toLocalFile();
    QImageReader reader(path);
    QImage picture = reader.read();
    // The file's own folder must equal a listed one: /tmp/shot.png is removed, /tmp/shots/shot.png
    // stays. This comes after reading, and also removes a file that could not be decoded.
    const QString folder = QFileInfo(path).absolutePath();
    for (const QString& temporary : temporaryFolders) {
        if (QDir(temporary).absolutePath() == folder) {
            QFile::remove(path);
            break;
        }
    }
    if (picture.isNull())
        return picture;
    // RGB32 has no alpha channel, which makes the picture opaque as the callback promises.
    return picture.convertToFormat(QImage::Format_RGB32);
}

}
