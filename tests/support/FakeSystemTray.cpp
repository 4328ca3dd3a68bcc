/*
 * The constructor opens an X connection of its own, makes a small window the owner of the screen's
 * tray selection and announces this on the root window. Destroying that window in the destructor
 * also ends the ownership.
 */
#include "support/FakeSystemTray.h"

#include <X11/Xlib.h>
#include <string>

FakeSystemTray::FakeSystemTray()
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return;
    m_display = dpy;
    const int screen = DefaultScreen(dpy);
    const Window root = RootWindow(dpy, screen);
    m_window = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    const Atom selection = XInternAtom(dpy, name.c_str(), False);
    XSetSelectionOwner(dpy, selection, m_window, CurrentTime);
    // Ownership is read back from the server, which alone can tell whether the request took
    // effect.
    m_owner = XGetSelectionOwner(dpy, selection) == m_window;

    // The announcement a new tray manager sends to the clients.
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = root;
    event.xclient.message_type = XInternAtom(dpy, "MANAGER", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = long(selection);
    event.xclient.data.l[2] = long(m_window);
    XSendEvent(dpy, root, False, StructureNotifyMask, &event);
    // XSendEvent only queues the event; XSync sends it and waits until the server has processed
    // it.
    XSync(dpy, False);
}

FakeSystemTray::~FakeSystemTray()
{
    auto* dpy = static_cast<Display*>(m_display);
    if (!dpy)
        return;
    XDestroyWindow(dpy, m_window);
    XCloseDisplay(dpy);
}
