#pragma once

#include <QPointF>

// A mouse event as a snip panel passes it on: the pointer in Qt's global
// coordinates and the click count (2 for the second press of a double click).
struct SnipMouseEvent {
    QPointF globalPosition;
    int clickCount = 1;
};

// Receiver of a snip panel's mouse events (its controller).
class MouseEventProtocol {
public:
    virtual ~MouseEventProtocol() = default;
    virtual void onMouseDown(const SnipMouseEvent& event) = 0;
    virtual void onMouseDragged(const SnipMouseEvent& event) = 0;
    virtual void onMouseUp(const SnipMouseEvent& event) = 0;
    virtual void onMouseMoved(const SnipMouseEvent& event) = 0;
};
