#include "platform/core/ScreenPicture.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

// One shared-memory image kept attached between pictures, so that neither
// side maps fresh pages for every capture. Grows when a larger area is asked.
struct SharedImage {
    Display* dpy = nullptr;
    XShmSegmentInfo info {};
    XImage* image = nullptr;

    SharedImage() = default;
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;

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

// The colours of a colour-mapped root visual, by pixel value; empty for
// visuals whose pixels carry their colour in masks.
QList<QRgb> colourTable(Display* dpy)
{
    const int screen = DefaultScreen(dpy);
    const Visual* visual = DefaultVisual(dpy, screen);
    const int depth = DefaultDepth(dpy, screen);
    if (visual->c_class == TrueColor || visual->c_class == DirectColor || depth > 8)
        return {};
    QList<XColor> cells(1 << depth);
    for (int i = 0; i < cells.size(); ++i)
        cells[i].pixel = static_cast<unsigned long>(i);
    XQueryColors(dpy, DefaultColormap(dpy, screen), cells.data(), int(cells.size()));
    QList<QRgb> table;
    table.reserve(cells.size());
    for (const XColor& c : std::as_const(cells))
        table.append(qRgb(c.red >> 8, c.green >> 8, c.blue >> 8));
    return table;
}

QImage grabShared(Display* dpy, const QRect& area, SharedImage& shared)
{
    if (!XShmQueryExtension(dpy) || !shared.ensure(dpy, area.size()))
        return QImage();
    // The segment may be larger than the area: the server writes the area's
    // rows one after the other from its start, padded to the image's
    // scanline unit, so the rows are read with the area's own stride.
    XImage* image = shared.image;
    const int fullWidth = image->width;
    const int fullHeight = image->height;
    const int fullStride = image->bytes_per_line;
    image->width = area.width();
    image->height = area.height();
    const int pad = image->bitmap_pad > 0 ? image->bitmap_pad : 32;
    image->bytes_per_line = (area.width() * image->bits_per_pixel + pad - 1) / pad * (pad / 8);
    QImage out;
    if (XShmGetImage(dpy, DefaultRootWindow(dpy), image, area.x(), area.y(), AllPlanes))
        out = ScreenPicture::fromXImage(image, colourTable(dpy));
    image->width = fullWidth;
    image->height = fullHeight;
    image->bytes_per_line = fullStride;
    return out;
}

QImage grabPlain(Display* dpy, const QRect& area)
{
    XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), area.x(), area.y(), unsigned(area.width()),
        unsigned(area.height()), AllPlanes, ZPixmap);
    if (!image)
        return QImage();
    QImage out = ScreenPicture::fromXImage(image, colourTable(dpy));
    XDestroyImage(image);
    return out;
}

int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

struct HeldPicture {
    QImage picture;
    QRect desktop;
};

HeldPicture& held()
{
    static HeldPicture picture;
    return picture;
}

QImage heldDesktopCut(const QRect& area)
{
    return ScreenPicture::cutFromDesktop(held().picture, held().desktop, area);
}

}

namespace ScreenPicture {

QImage grab(const QRect& area)
{
    if (holdsDesktopPicture())
        return heldDesktopCut(area);
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* dpy = x11 ? x11->display() : nullptr;
    return dpy ? grab(dpy, area) : QImage();
}

void warmUp(const QRect& area)
{
    if (holdsDesktopPicture())
        return;
    // The first picture maps the shared segment on both sides; the memory
    // of the second stays with the program's heap for the next one.
    for (int i = 0; i < 2; ++i) {
        if (grab(area).isNull())
            return;
    }
}

QImage grab(Display* dpy, const QRect& area, Transport transport)
{
    if (!dpy || area.isEmpty())
        return QImage();
    // The program's own connection keeps its segment between pictures;
    // another connection gets one for this picture only.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    static SharedImage programShared;
    SharedImage once;
    SharedImage& shared = x11 && x11->display() == dpy ? programShared : once;

    auto previous = XSetErrorHandler(ignoreErrors);
    QImage out;
    if (transport != Transport::imageRequest)
        out = grabShared(dpy, area, shared);
    if (out.isNull() && transport != Transport::sharedMemory)
        out = grabPlain(dpy, area);
    once.release();
    XSync(dpy, False);
    XSetErrorHandler(previous);
    return out;
}

}

namespace ScreenPicture {

void holdDesktopPicture(const QImage& picture, const QRect& desktop)
{
    held() = HeldPicture { picture, desktop };
}

void releaseDesktopPicture()
{
    held() = HeldPicture {};
}

bool holdsDesktopPicture()
{
    return !held().picture.isNull() && !held().desktop.isEmpty();
}

QImage cutFromDesktop(const QImage& picture, const QRect& desktop, const QRect& area)
{
    if (picture.isNull() || desktop.isEmpty() || area.isEmpty())
        return QImage();
    const QRect inside = area.intersected(desktop);
    if (inside != area)
        return QImage();
    const qreal sx = qreal(picture.width()) / desktop.width();
    const qreal sy = qreal(picture.height()) / desktop.height();
    const QRect source(qRound((area.x() - desktop.x()) * sx), qRound((area.y() - desktop.y()) * sy),
        qRound(area.width() * sx), qRound(area.height() * sy));
    return opaque(picture.copy(source.intersected(picture.rect())).convertToFormat(QImage::Format_RGB32));
}

}
