/*
 * Tests whether another client holds a key by trying to grab it on a separate connection.
 */
#include "support/X11GrabProbe.h"

#include <X11/Xlib.h>

namespace {
bool g_refused = false;
// Returning keeps the process alive; Xlib's default handler would exit.
int onError(Display*, XErrorEvent* error)
{
    if (error->error_code == BadAccess)
        g_refused = true;
    return 0;
}
}

namespace X11GrabProbe {

bool isGrabbedElsewhere(const QString& keysymName, unsigned mask)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    const KeySym sym = XStringToKeysym(keysymName.toLatin1().constData());
    const int keycode = XKeysymToKeycode(dpy, sym);
    auto previous = XSetErrorHandler(onError);
    g_refused = false;
    XGrabKey(dpy, keycode, mask, DefaultRootWindow(dpy), False, GrabModeAsync, GrabModeAsync);
    // Errors arrive asynchronously, so g_refused is settled only after this round trip.
    XSync(dpy, False);
    const bool refused = g_refused;
    if (!refused)
        XUngrabKey(dpy, keycode, mask, DefaultRootWindow(dpy));
    XSync(dpy, False);
    XSetErrorHandler(previous);
    XCloseDisplay(dpy);
    return refused;
}

}
