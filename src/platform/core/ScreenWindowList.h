#pragma once

#include <QList>
#include <QRect>

// One window on screen: its frame in Qt's global coordinates and its
// stacking layer (0 ordinary windows, 20 docks and panels, 101 menus and
// other windows outside the window manager, a large negative value for the
// desktop).
struct ScreenWindowInfo {
    QRect bounds;
    int layer = 0;
};

// The X server's on-screen windows, front to back: the window manager's
// stacking list when one publishes it, else the root window's children.
// Empty when the program does not run on X11, and in a Wayland session
// (XWayland does not know the native windows).
namespace ScreenWindowList {
QList<ScreenWindowInfo> onScreenWindows();

constexpr int kDockLayer = 20;
constexpr int kOverlayLayer = 101;
constexpr int kDesktopLayer = -2147483623;
}
