#include "platform/core/ScreenPictureSource.h"

#include "platform/core/DesktopSession.h"
#include "platform/core/PortalScreenshot.h"
#include "platform/core/ScreenPicture.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace {

bool g_preparing = false;

// The screens' union in root-window pixels, the space ScreenPicture::grab
// is asked in.
QRect desktopRect()
{
    QRect desktop;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect frame = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        desktop |= QRect(frame.topLeft() * ratio, frame.size() * ratio);
    }
    return desktop;
}

}

namespace ScreenPictureSource {

bool needsPreparation()
{
    return DesktopSession::usesPortals();
}

bool preparing()
{
    return g_preparing;
}

bool prepare(QObject* context, std::function<void(const QString& message)> done)
{
    if (g_preparing)
        return false;
    g_preparing = true;
    QPointer<QObject> guard(context);
    // The request outlives its asker, so that the next capture is never
    // refused for one that nobody waits for any more.
    PortalScreenshot::take(nullptr, [guard, done](const QImage& picture, const QString& message) {
        g_preparing = false;
        if (!guard)
            return;
        if (picture.isNull()) {
            done(message);
            return;
        }
        ScreenPicture::holdDesktopPicture(picture, desktopRect());
        done(QString());
    });
    return true;
}

void release()
{
    ScreenPicture::releaseDesktopPicture();
}

}
