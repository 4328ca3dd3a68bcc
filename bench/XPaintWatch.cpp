/*
 * Follows window maps and drawing by reading the event queue of one X connection. A measurement
 * calls drain(), starts the client, gets its window from waitForMap(), hands it to watch() and
 * blocks in waitForPaint(). Whichever wait is running reads the damage events, so the shared
 * `drawn` flags keep a report for a later waitForPaint(). The waits and drain() use the connection
 * unchecked, so isValid() has to hold first.
 */
#include "XPaintWatch.h"

#include <QHash>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

namespace {
// Windows come and go while they are watched (their damage objects with
// them): a request about one that is gone is no failure here.
int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}
}

struct XPaintWatch::Watched {
    QHash<unsigned long, unsigned long> damage; // window -> damage object
    QHash<unsigned long, bool> drawn; // window -> drawn since the last look
};

XPaintWatch::XPaintWatch()
    : m_watched(new Watched)
{
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return;
    // Xlib's default handler ends the process on an error; this one replaces it for the whole
    // process, not just this connection.
    XSetErrorHandler(ignoreError);
    int event = 0;
    if (XDamageQueryExtension(m_display, &event, &m_damageError))
        m_damageEvent = event;
    // Maps and destroys of the root's direct children are reported from here on. The XSync makes
    // the server take the request before a client can be started.
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    XSync(m_display, False);
}

XPaintWatch::~XPaintWatch()
{
    if (m_display) {
        XSync(m_display, False);
        XCloseDisplay(m_display);
    }
    delete m_watched;
}

bool XPaintWatch::nextEvent(const QDeadlineTimer& deadline, void* out)
{
    auto* event = static_cast<XEvent*>(out);
    for (;;) {
        // The queue is looked at before the deadline and the poll: events Xlib has already read
        // would not wake poll(), and queued ones are still handed out after the time is up.
        if (XPending(m_display) > 0) {
            XNextEvent(m_display, event);
            return true;
        }
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return false;
        pollfd fd { ConnectionNumber(m_display), POLLIN, 0 };
        // A deadline without end gives -1 and is polled in 100 ms slices; with 30 ms left the poll
        // lasts at most 30.
        poll(&fd, 1, left < 0 ? 100 : int(qMin<qint64>(left, 100)));
    }
}

void XPaintWatch::drain()
{
    XSync(m_display, False);
    XEvent event;
    while (XPending(m_display) > 0) {
        XNextEvent(m_display, &event);
        if (event.type == DestroyNotify) {
            m_watched->damage.remove(event.xdestroywindow.window);
            m_watched->drawn.remove(event.xdestroywindow.window);
        }
    }
    // The server reports a damage object only when it turns from empty to non-empty. Its event may
    // just have been discarded, so without emptying it here later drawing would stay silent.
    for (auto it = m_watched->damage.begin(); it != m_watched->damage.end(); ++it)
        XDamageSubtract(m_display, it.value(), None, None);
    for (auto it = m_watched->drawn.begin(); it != m_watched->drawn.end(); ++it)
        it.value() = false;
    XSync(m_display, False);
}

unsigned long XPaintWatch::waitForMap(QSize minimum, const QDeadlineTimer& deadline, bool overrideRedirectOnly)
{
    XEvent event;
    while (nextEvent(deadline, &event)) {
        if (event.type == m_damageEvent + XDamageNotify) {
            const auto* notify = reinterpret_cast<XDamageNotifyEvent*>(&event);
            m_watched->drawn[notify->drawable] = true;
            continue;
        }
        if (event.type == DestroyNotify) {
            m_watched->damage.remove(event.xdestroywindow.window);
            m_watched->drawn.remove(event.xdestroywindow.window);
            continue;
        }
        if (event.type != MapNotify || event.xmap.event != DefaultRootWindow(m_display))
            continue;
        if (overrideRedirectOnly && !event.xmap.override_redirect)
            continue;
        XWindowAttributes attributes;
        // The window may be gone by now; the call then returns 0 and the wait goes on.
        if (!XGetWindowAttributes(m_display, event.xmap.window, &attributes))
            continue;
        if (attributes.width >= minimum.width() && attributes.height >= minimum.height())
            return event.xmap.window;
    }
    return 0;
}

void XPaintWatch::watch(unsigned long window)
{
    if (!m_watched->damage.contains(window))
        m_watched->damage.insert(window, XDamageCreate(m_display, window, XDamageReportNonEmpty));
    else
        XDamageSubtract(m_display, m_watched->damage.value(window), None, None);
    m_watched->drawn[window] = false;
    XFlush(m_display);
}

bool XPaintWatch::waitForPaint(unsigned long window, const QDeadlineTimer& deadline, const std::function<bool()>& done)
{
    const auto reported = [&] {
        if (!m_watched->drawn.value(window))
            return false;
        // Flag and damage are reset before `done` is asked, so drawing that follows a refusal
        // raises a new event.
        m_watched->drawn[window] = false;
        XDamageSubtract(m_display, m_watched->damage.value(window), None, None);
        return !done || done();
    };
    if (reported())
        return true;
    XEvent event;
    while (nextEvent(deadline, &event)) {
        if (event.type != m_damageEvent + XDamageNotify)
            continue;
        const auto* notify = reinterpret_cast<XDamageNotifyEvent*>(&event);
        m_watched->drawn[notify->drawable] = true;
        if (notify->drawable == window && reported())
            return true;
    }
    return false;
}

int XPaintWatch::redPixels(const QRect& area) const
{
    XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), area.x(), area.y(), unsigned(area.width()),
        unsigned(area.height()), AllPlanes, ZPixmap);
    if (!image)
        return 0;
    int red = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            const int r = int((p >> 16) & 0xff), g = int((p >> 8) & 0xff), b = int(p & 0xff);
            // Read as 8 bits per channel with red highest: 0xC83C3C (200, 60, 60) counts, 0xFF8000
            // (255, 128, 0) does not.
            if (r > 150 && g < 110 && b < 110)
                ++red;
        }
    XDestroyImage(image);
    return red;
}
