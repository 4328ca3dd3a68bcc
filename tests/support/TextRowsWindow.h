#pragma once

#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"

// A window of the program of the main window's size (980 x 600) whose
// screen holds rows of text on white, as the windows a notice shows over
// do.
class TextRowsWindow : public WindowHost {
public:
    explicit TextRowsWindow(int rows = 10);
    // Shows it and waits until the window system shows it; false when it
    // did not within the time.
    bool showExposed(int timeoutMs = 30000);
};
