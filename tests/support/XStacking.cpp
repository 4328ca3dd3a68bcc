/*
 * Answers questions about the stacking order by asking the X server directly, over a short-lived
 * connection for each question. Both start from the root's child that is topmost at the point.
 * From there isTopmostAt climbs from the widget's window to its own root child and compares the
 * two, while topmostNameAt searches down the tree for a name. Comparing root children makes the
 * answer hold whether or not a window manager has put the widget inside a frame.
 */
#include "support/XStacking.h"

#include <QWidget>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The display of the process, opened for one question.
struct Connection {
    Display* dpy = XOpenDisplay(nullptr);
    ~Connection()
    {
        if (dpy)
            XCloseDisplay(dpy);
    }
};

// The highest mapped child of the root whose area holds the point; 0 when
// none does.
Window topmostChildAt(Display* dpy, QPoint global)
{
    Window root = DefaultRootWindow(dpy);
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, root, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    // The list runs bottom to top, so the walk starts at its end and the first hit is the highest.
    // The index is tested before it is lowered: a count of 3 visits 2, 1, 0 and a count of 0
    // visits nothing.
    for (unsigned i = count; i-- > 0 && !found;) {
        XWindowAttributes a;
        // InputOnly windows can cover the point but draw nothing, so they do not count as what is
        // shown there.
        if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable || a.c_class == InputOnly)
            continue;
        // The position is the outer corner of the border while the size leaves the border out,
        // hence twice its width: x 10, width 100 and border 2 cover columns 10 to 113.
        if (global.x() >= a.x && global.x() < a.x + a.width + 2 * a.border_width && global.y() >= a.y
            && global.y() < a.y + a.height + 2 * a.border_width)
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

// The child of the root that holds the window (the window itself when the
// root is its parent).
Window rootChildOf(Display* dpy, Window window)
{
    const Window root = DefaultRootWindow(dpy);
    // Climbs one parent at a time, for 32 levels at most. Starting from the root itself ends with
    // 0 too, as the root has no parent.
    for (int depth = 0; window && depth < 32; ++depth) {
        Window r = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy, window, &r, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == root)
            return window;
        window = parent;
    }
    return 0;
}

// The first window in the tree under `top` with a name.
QString nameUnder(Display* dpy, Window top)
{
    const Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long length = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // A missing property also returns Success, so the data pointer must be checked as well.
    if (XGetWindowProperty(dpy, top, netName, 0, 1024, False, utf8, &type, &format, &length, &after, &data) == Success
        && data) {
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(length));
        XFree(data);
        if (!text.isEmpty())
            return text;
    }
    Window r = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, top, &r, &parent, &children, &count))
        return QString();
    QString text;
    // Goes depth first and stops at the first name found, so a frame without a name yields that of
    // a window inside it.
    for (unsigned i = 0; i < count && text.isEmpty(); ++i)
        text = nameUnder(dpy, children[i]);
    if (children)
        XFree(children);
    return text;
}

}

namespace XStacking {

bool isTopmostAt(const QWidget& window, QPoint global)
{
    Connection x;
    if (!x.dpy)
        return false;
    const Window top = topmostChildAt(x.dpy, global);
    // The test of top matters: a point with no window and a climb that failed both give 0 and
    // would otherwise compare equal.
    return top && top == rootChildOf(x.dpy, Window(window.winId()));
}

QString topmostNameAt(QPoint global)
{
    Connection x;
    if (!x.dpy)
        return QString();
    const Window top = topmostChildAt(x.dpy, global);
    return top ? nameUnder(x.dpy, top) : QString();
}

}
