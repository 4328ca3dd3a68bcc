#pragma once

#include <QString>

// The window manager of the test's X server. scripts/test-env starts
// openbox on an X server of its own before any test runs and CTest puts
// the tests whose names start with X11Wm_ on it, so that their windows get
// frames, placement and activation as on a desktop, and the process knows
// of the manager from its first connection.
class WindowManager {
public:
    // Waits until a window manager announces itself on the root window of
    // this process's display; false when none does in time.
    static bool waitUntilRunning(int timeoutMs = 30000);
    // Why a test cannot go on without one, for its failure message.
    static QString missingReason();
};
