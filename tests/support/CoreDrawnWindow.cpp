/*
 * Both constructors open a connection, paint a pixmap and pass it to show(), which makes it the
 * window's background and maps the window. The server then repaints the window by itself, so no
 * event loop is needed here. When the display cannot be opened, or the picture is null, no window
 * is made and isValid() stays false. The pixmap and window belong to the object's own connection
 * and are released with it.
 */
#include "support/CoreDrawnWindow.h"

#include "support/TextPicture.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QThread>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The text as a one-bit mask in the X bitmap layout: rows of whole bytes,
// the leftmost pixel in the lowest bit. Also gives each line's ink.
QByteArray textMask(const QSize& size, const QStringList& lines, int pixelSize, QList<QRect>* inks)
{
    const QImage canvas = TextPicture { .lines = lines,
        .size = size,
        .pixelSize = pixelSize,
        .ink = Qt::black,
        .format = QImage::Format_Grayscale8,
        .antialiased = false,
        .centred = true }
                              .render(inks);
    // Rounded up to whole bytes: a width of 13 takes 2 bytes a row.
    const int stride = (size.width() + 7) / 8;
    QByteArray bits(stride * size.height(), '\0');
    for (int y = 0; y < size.height(); ++y) {
        // Fetched per row because QImage may pad its rows, so its stride can differ from the
        // mask's.
        const uchar* row = canvas.constScanLine(y);
        // Dark pixels set a bit, for example x = 10 sets bit 2 of the row's byte 1. The cast to
        // uchar keeps the sign of char out of the arithmetic.
        for (int x = 0; x < size.width(); ++x)
            if (row[x] < 128)
                bits[y * stride + x / 8] = char(uchar(bits[y * stride + x / 8]) | (1u << (x % 8)));
    }
    return bits;
}

}

CoreDrawnWindow::CoreDrawnWindow(const QRect& geometry, const QStringList& lines, int pixelSize, const char* display)
    : m_geometry(geometry)
{
    // On failure the window id stays 0, which the other methods check, and the destructor has
    // nothing to release.
    m_display = XOpenDisplay(display);
    if (!m_display)
        return;
    Display* dpy = m_display;
    const int screen = DefaultScreen(dpy);
    const Window root = RootWindow(dpy, screen);
    const auto width = unsigned(geometry.width());
    const auto height = unsigned(geometry.height());

    QList<QRect> inks;
    QByteArray mask = textMask(geometry.size(), lines, pixelSize, &inks);
    // The ink is measured from the window's corner; moving it by the window's position gives
    // screen coordinates.
    for (const QRect& ink : std::as_const(inks))
        m_lineRects.append(ink.translated(geometry.topLeft()));

    // The depth has to match that of the window, which show() copies from the root, or the server
    // refuses the pixmap as a background.
    m_pixmap = XCreatePixmap(dpy, root, width, height, unsigned(DefaultDepth(dpy, screen)));
    GC gc = XCreateGC(dpy, m_pixmap, 0, nullptr);
    XSetForeground(dpy, gc, WhitePixel(dpy, screen));
    XFillRectangle(dpy, m_pixmap, gc, 0, 0, width, height);
    // Makes a pixmap of depth one, the only depth a stipple may have.
    const Pixmap stipple = XCreateBitmapFromData(dpy, m_pixmap, mask.data(), width, height);
    XSetForeground(dpy, gc, BlackPixel(dpy, screen));
    XSetStipple(dpy, gc, stipple);
    // Only the set bits of the stipple are painted, so the white fill stays between the letters.
    XSetFillStyle(dpy, gc, FillStippled);
    XFillRectangle(dpy, m_pixmap, gc, 0, 0, width, height);
    XFreeGC(dpy, gc);
    // Can go already: the server handles requests in order, so the fill is done before this.
    XFreePixmap(dpy, stipple);
    show(QStringLiteral("core-drawn text"));
}

CoreDrawnWindow::CoreDrawnWindow(QPoint at, const QImage& picture, const QString& title)
    : m_geometry(at, picture.size())
{
    m_display = XOpenDisplay(nullptr);
    // A null picture leaves the connection open without a window; the destructor still closes it.
    if (!m_display || picture.isNull())
        return;
    Display* dpy = m_display;
    const int screen = DefaultScreen(dpy);
    const Window root = RootWindow(dpy, screen);
    const auto width = unsigned(picture.width());
    const auto height = unsigned(picture.height());
    m_pixmap = XCreatePixmap(dpy, root, width, height, unsigned(DefaultDepth(dpy, screen)));
    // The server's 24-bit visual takes pixels as 32-bit words, red in the
    // third byte: the layout of QImage::Format_RGB32 on this machine.
    QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    // The XImage points into the QImage's memory without copying it, so the QImage must live until
    // the pixels have been put. Its own bytes per line are passed on.
    XImage* image = XCreateImage(dpy, DefaultVisual(dpy, screen), unsigned(DefaultDepth(dpy, screen)), ZPixmap, 0,
        reinterpret_cast<char*>(pixels.bits()), width, height, 32, int(pixels.bytesPerLine()));
    GC gc = XCreateGC(dpy, m_pixmap, 0, nullptr);
    XPutImage(dpy, m_pixmap, gc, image, 0, 0, 0, 0, width, height);
    XFreeGC(dpy, gc);
    // The pixels belong to the QImage.
    image->data = nullptr;
    // Frees the data as well if the pointer is still set, which would hand the QImage's memory to
    // the wrong allocator.
    XDestroyImage(image);
    show(title);
}

void CoreDrawnWindow::show(const QString& title)
{
    Display* dpy = m_display;
    const int screen = DefaultScreen(dpy);
    const Window root = RootWindow(dpy, screen);
    const QRect geometry = m_geometry;
    const auto width = unsigned(geometry.width());
    const auto height = unsigned(geometry.height());
    XSetWindowAttributes attributes {};
    // With a background pixmap the server fills exposed parts itself.
    attributes.background_pixmap = m_pixmap;
    m_window = XCreateWindow(dpy, root, geometry.x(), geometry.y(), width, height, 0, CopyFromParent, InputOutput,
        CopyFromParent, CWBackPixmap, &attributes);
    XStoreName(dpy, m_window, title.toUtf8().constData());
    // Placed where asked, also under a window manager.
    XSizeHints hints {};
    hints.flags = USPosition | USSize;
    hints.x = geometry.x();
    hints.y = geometry.y();
    hints.width = int(width);
    hints.height = int(height);
    // Set before mapping, since a window manager reads the hints when it places the window.
    XSetWMNormalHints(dpy, m_window, &hints);
    XMapRaised(dpy, m_window);
    // Sends the queued requests and waits until the server has handled them; nothing else here
    // would flush them.
    XSync(dpy, False);
}

CoreDrawnWindow::~CoreDrawnWindow()
{
    if (!m_display)
        return;
    // Each id is checked because a constructor may have returned before making it.
    if (m_window)
        XDestroyWindow(m_display, m_window);
    if (m_pixmap)
        XFreePixmap(m_display, m_pixmap);
    XCloseDisplay(m_display);
}

bool CoreDrawnWindow::waitUntilShown(int timeoutMs) const
{
    if (!m_window)
        return false;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        XWindowAttributes attributes;
        // Viewable means that the window and all its ancestors are mapped, so a frame that a
        // window manager has not mapped yet still counts as not shown.
        if (XGetWindowAttributes(m_display, m_window, &attributes) && attributes.map_state == IsViewable) {
            XSync(m_display, False);
            return true;
        }
        // Polls, because the window selects no events that could be waited for.
        QThread::msleep(10);
    }
    return false;
}
