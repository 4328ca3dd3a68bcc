#pragma once

#include <functional>

class QWidget;

// Work that start-up can leave until the window is on screen: runs the
// function from the event loop once a widget of the window has painted (its
// first frame is drawn), or after fallbackMs if the window never paints
// (hidden, minimised). Runs at once when the window is gone.
namespace FirstFrame {
void after(QWidget* window, std::function<void()> fn, int fallbackMs = 3000);
}
