#include "platform/core/ScreenPicture.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

// Copies a 24- or 32-bit true-colour image into a QImage of its own.
QImage toQImage(XImage* image)
{
    if (!image || image->bits_per_pixel != 32 || (image->depth != 24 && image->depth != 32))
        return QImage();
    QImage view(reinterpret_cast<const uchar*>(image->data), image->width, image->height, image->bytes_per_line,
        QImage::Format_RGB32);
    return view.copy();
}

// One shared-memory image kept attached between pictures, so that neither
// side maps fresh pages for every capture. Grows when a larger area is asked.
struct SharedImage {
    Display* dpy = nullptr;
    XShmSegmentInfo info {};
    XImage* image = nullptr;

    void release()
    {
        if (!image)
            return;
        XShmDetach(dpy, &info);
        XSync(dpy, False);
        shmdt(info.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        image = nullptr;
    }

    bool ensure(Display* display, const QSize& size)
    {
        if (image && dpy == display && image->width >= size.width() && image->height >= size.height())
            return true;
        release();
        dpy = display;
        const int screen = DefaultScreen(dpy);
        image = XShmCreateImage(dpy, DefaultVisual(dpy, screen), unsigned(DefaultDepth(dpy, screen)), ZPixmap, nullptr,
            &info, unsigned(size.width()), unsigned(size.height()));
        if (!image)
            return false;
        info.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(image->height), IPC_CREAT | 0600);
        if (info.shmid < 0) {
            XDestroyImage(image);
            image = nullptr;
            return false;
        }
        info.shmaddr = image->data = static_cast<char*>(shmat(info.shmid, nullptr, 0));
        info.readOnly = False;
        const bool attached = info.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(dpy, &info);
        XSync(dpy, False);
        // Marked for removal now: it goes away with the last detach.
        shmctl(info.shmid, IPC_RMID, nullptr);
        if (!attached) {
            if (info.shmaddr != reinterpret_cast<char*>(-1))
                shmdt(info.shmaddr);
            image->data = nullptr;
            XDestroyImage(image);
            image = nullptr;
            return false;
        }
        return true;
    }
};

QImage grabShared(Display* dpy, const QRect& area)
{
    static SharedImage shared;
    if (!XShmQueryExtension(dpy) || !shared.ensure(dpy, area.size()))
        return QImage();
    // The segment may be larger than the area: read the area into its top left.
    XImage* image = shared.image;
    const int fullWidth = image->width;
    const int fullHeight = image->height;
    image->width = area.width();
    image->height = area.height();
    QImage out;
    if (XShmGetImage(dpy, DefaultRootWindow(dpy), image, area.x(), area.y(), AllPlanes))
        out = toQImage(image);
    image->width = fullWidth;
    image->height = fullHeight;
    return out;
}

int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

}

namespace ScreenPicture {

QImage grab(const QRect& area)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* dpy = x11 ? x11->display() : nullptr;
    if (!dpy || area.isEmpty())
        return QImage();
    auto previous = XSetErrorHandler(ignoreErrors);
    QImage out = grabShared(dpy, area);
    if (out.isNull()) {
        XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), area.x(), area.y(), unsigned(area.width()),
            unsigned(area.height()), AllPlanes, ZPixmap);
        out = toQImage(image);
        if (image)
            XDestroyImage(image);
    }
    XSync(dpy, False);
    XSetErrorHandler(previous);
    return out;
}

}
