/*
 * Takes a snapshot of the X server's window stack as frames with layers. onScreenWindows()
 * collects window ids bottom to top, from the window manager's property or else from the root's
 * children, then walks them backwards, skips those that are not shown, widens each rectangle by
 * its frame extents and asks layerOf() for the layer. windowProperty() serves the property lookups
 * and gives an empty list when one fails. An error handler that does nothing stays installed for
 * the whole read.
 */
#include "platform/core/ScreenWindowList.h"

#include "platform/core/DesktopSession.h"

#include <QGuiApplication>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

QList<unsigned long> windowProperty(Display* dpy, Window w, Atom property, Atom type)
{
    QList<unsigned long> out;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, property, 0, 4096, False, type, &actualType, &format, &count, &after, &data)
        != Success)
        return out;
    if (data && format == 32) {
        // Xlib hands over format 32 data as an array of C longs, 8 bytes each on 64-bit Linux, so
        // reading it as 32-bit integers would split the values.
        const auto* values = reinterpret_cast<unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            out.append(values[i]);
    }
    if (data)
        XFree(data);
    return out;
}

int layerOf(Display* dpy, Window w, bool overrideRedirect)
{
    if (overrideRedirect)
        return ScreenWindowList::kOverlayLayer;
    const Atom typeAtom = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False);
    const QList<unsigned long> types = windowProperty(dpy, w, typeAtom, XA_ATOM);
    // A window lists its types in order of preference, so the first one matched here decides; a
    // window with no match gets layer 0.
    for (unsigned long t : types) {
        if (t == XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DESKTOP", False))
            return ScreenWindowList::kDesktopLayer;
        if (t == XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DOCK", False))
            return ScreenWindowList::kDockLayer;
        for (const char* name : { "_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
                 "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_WINDOW_TYPE_NOTIFICATION" })
            if (t == XInternAtom(dpy, name, False))
                return ScreenWindowList::kOverlayLayer;
    }
    return 0;
}

bool isHidden(Display* dpy, Window w)
{
    const Atom state = XInternAtom(dpy, "_NET_WM_STATE", False);
    const Atom hidden = XInternAtom(dpy, "_NET_WM_STATE_HIDDEN", False);
    return windowProperty(dpy, w, state, XA_ATOM).contains(hidden);
}

int ignoreErrors(Display*, XErrorEvent*)
{
    return 0; // windows may vanish while the list is read
}

}

namespace ScreenWindowList {

QList<ScreenWindowInfo> onScreenWindows()
{
    QList<ScreenWindowInfo> out;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* dpy = x11 ? x11->display() : nullptr;
    // Under XWayland the X server knows only its own windows, not the
    // desktop's native ones: no list rather than a wrong one.
    if (!dpy || DesktopSession::isWayland())
        return out;
    // Xlib's default handler ends the process on an error such as BadWindow, which a window closed
    // during the walk can cause.
    auto previous = XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(dpy);

    // Bottom to top.
    QList<Window> stack;
    // True looks the atom up without creating it; None means that no list can have been published
    // under that name.
    const Atom stacking = XInternAtom(dpy, "_NET_CLIENT_LIST_STACKING", True);
    bool managed = false;
    if (stacking != None) {
        for (unsigned long w : windowProperty(dpy, root, stacking, XA_WINDOW))
            stack.append(Window(w));
        managed = !stack.isEmpty();
    }
    if (!managed) {
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(dpy, root, &rootReturn, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i)
                stack.append(children[i]);
            if (children)
                XFree(children);
        }
    }
    const Atom extentsAtom = XInternAtom(dpy, "_NET_FRAME_EXTENTS", False);
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(dpy, *it, &attributes) || attributes.map_state != IsViewable)
            continue;
        if (attributes.c_class == InputOnly || attributes.width <= 1 || attributes.height <= 1)
            continue;
        if (managed && isHidden(dpy, *it))
            continue;
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(dpy, *it, root, 0, 0, &x, &y, &child);
        QRect frame(x, y, attributes.width, attributes.height);
        const QList<unsigned long> extents = windowProperty(dpy, *it, extentsAtom, XA_CARDINAL);
        // The extents come as left, right, top, bottom: a client area of 800x600 at (100, 100)
        // with extents 2, 2, 30, 2 becomes a frame of 804x632 at (98, 70).
        if (extents.size() == 4)
            frame.adjust(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
        out.append(ScreenWindowInfo { frame, layerOf(dpy, *it, attributes.override_redirect) });
    }
    // Errors of requests already sent may still be on their way; the sync brings them in before
    // the previous handler returns.
    XSync(dpy, False);
    XSetErrorHandler(previous);
    return out;
}

}
