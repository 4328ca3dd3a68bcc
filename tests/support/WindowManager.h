#pragma once

#include <QProcess>

// A window manager (openbox) on the test's X server for as long as the
// object lives, so that windows get frames and placement as on a desktop.
// Tests that use it run alone: the manager takes every window of the
// display.
class WindowManager {
public:
    WindowManager() = default;
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // False when no window manager is installed or none took the display.
    bool start();

private:
    QProcess m_process;
};
