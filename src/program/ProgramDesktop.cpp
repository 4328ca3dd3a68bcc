#include "program/ProgramDesktop.h"

#include "kit/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"

ProgramDesktop::ProgramDesktop(std::function<void()> quit, std::function<WindowHost*()> mainWindow, QObject* parent)
    : SystemDesktop(parent)
    , m_quit(std::move(quit))
    , m_mainWindow(std::move(mainWindow))
{
}

void ProgramDesktop::quit()
{
    m_quit();
}

void ProgramDesktop::showNotice(const QString& text, QWidget* over)
{
    // Over the asker's window; a caller with no view gets the main window.
    ProgressHUD* hud = ProgressHUD::forAsker(over ? over : m_mainWindow());
    if (hud)
        hud->showNotice(text);
}
