#pragma once

#include "platform/ui/SystemDesktop.h"

#include <functional>

class WindowHost;

// The program's desktop: the system's browser and file panels, the
// program's ordered shutdown for a quit and the HUD for notices. `quit`
// ends the program; `mainWindow` gives the window a notice shows over when
// none is named (it may give none).
class ProgramDesktop final : public SystemDesktop {
    Q_OBJECT
public:
    ProgramDesktop(std::function<void()> quit, std::function<WindowHost*()> mainWindow, QObject* parent = nullptr);

    void quit() override;
    void showNotice(const QString& text, QWidget* over) override;

private:
    std::function<void()> m_quit;
    std::function<WindowHost*()> m_mainWindow;
};
