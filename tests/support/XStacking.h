#pragma once

#include <QPoint>
#include <QString>

class QWidget;

// What the X server shows at a point of the screen, from its own stacking
// order (XQueryTree lists the root's children bottom to top), whatever the
// toolkit believes.
namespace XStacking {

// Whether the window (a top-level widget, shown) is the topmost one on
// screen at the global point: the highest mapped child of the root that
// covers the point holds the widget's X window (its frame, under a window
// manager).
bool isTopmostAt(const QWidget& window, QPoint global);

// The name (WM_NAME) of the client window topmost at the point, for a
// failure message; empty when there is none.
QString topmostNameAt(QPoint global);

}
