/*
 * Turns the X server's stream of map and unmap events for the root's children into two blocking
 * waits with a time limit. The constructor opens the connection and selects the events, and both
 * public waits then run through waitFor, which takes events off the queue as it reads them. An
 * event skipped by one wait is therefore gone for the next, so callers must ask in the order in
 * which things happen.
 */
#include "support/XRootWatch.h"

#include <QDeadlineTimer>
#include <QtGlobal>
#include <X11/Xlib.h>
#include <poll.h>

namespace {
Display* display(void* d)
{
    return static_cast<Display*>(d);
}
}

XRootWatch::XRootWatch()
    : m_display(XOpenDisplay(nullptr))
{
    if (!m_display)
        return;
    XSelectInput(display(m_display), DefaultRootWindow(display(m_display)), SubstructureNotifyMask);
    // The round trip makes sure the server has taken in the selection before the constructor
    // returns; a window mapped after that is reported.
    XSync(display(m_display), False);
}

XRootWatch::~XRootWatch()
{
    if (m_display)
        XCloseDisplay(display(m_display));
}

unsigned long XRootWatch::waitForScreenCoverMap(int timeoutMs)
{
    return waitFor(MapNotify, timeoutMs, 0);
}

bool XRootWatch::waitForUnmap(unsigned long window, int timeoutMs)
{
    // Zero has to be turned away here, because waitFor reads it as "no particular window" and
    // would test for screen cover instead.
    return window != 0 && waitFor(UnmapNotify, timeoutMs, window) == window;
}

bool XRootWatch::coversScreen(unsigned long window)
{
    Display* dpy = display(m_display);
    XWindowAttributes a {};
    if (!XGetWindowAttributes(dpy, window, &a))
        return false;
    const Screen* screen = DefaultScreenOfDisplay(dpy);
    return a.override_redirect && a.x == 0 && a.y == 0 && a.width == WidthOfScreen(screen)
        && a.height == HeightOfScreen(screen);
}

unsigned long XRootWatch::waitFor(int type, int timeoutMs, unsigned long only)
{
    Display* dpy = display(m_display);
    if (!dpy)
        return 0;
    QDeadlineTimer deadline(timeoutMs);
    while (true) {
        while (XPending(dpy)) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type != type)
                continue;
            const Window window = type == MapNotify ? event.xmap.window : event.xunmap.window;
            if (only ? window == only : coversScreen(window))
                return window;
        }
        if (deadline.hasExpired())
            return 0;
        // Sleeps until the server sends something, for 1 to 1000 ms at a time: with 250 ms left it
        // waits up to 250, with 5000 left up to 1000, then looks again.
        pollfd fd { ConnectionNumber(dpy), POLLIN, 0 };
        ::poll(&fd, 1, int(qBound(qint64(1), deadline.remainingTime(), qint64(1000))));
    }
}
