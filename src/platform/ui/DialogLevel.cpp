#include "platform/ui/DialogLevel.h"

#include <QApplication>
#include <QWidget>

namespace {

// A window of its own on screen that the window manager keeps above the
// others (pop-ups and tool tips close by themselves and are left out).
bool isPinnedWindow(const QWidget& window)
{
    const Qt::WindowType type = window.windowType();
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool)
        return false;
    return window.isVisible() && !window.isMinimized() && window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

}

namespace DialogLevel {

bool pinnedWindowShown(const QWidget* except)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* window : windows)
        if (window != except && isPinnedWindow(*window))
            return true;
    return false;
}

void keepAbovePinnedWindows(QWidget& dialog)
{
    if (pinnedWindowShown(&dialog))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

}
