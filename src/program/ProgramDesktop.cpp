#include "program/ProgramDesktop.h"

#include "app/AppDelegate.h"
#include "kit/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"

ProgramDesktop::ProgramDesktop(QObject* parent)
    : SystemDesktop(parent)
{
}

void ProgramDesktop::quit()
{
    AppDelegate::shared().quit();
}

void ProgramDesktop::showNotice(const QString& text, QWidget* over)
{
    ProgressHUD* hud = over ? &ProgressHUD::over(*over) : ProgressHUD::inFront(WindowHost::mainWindow());
    if (hud)
        hud->showNotice(text);
}
