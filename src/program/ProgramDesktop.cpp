#include "program/ProgramDesktop.h"

#include "app/AppDelegate.h"
#include "kit/ProgressHUD.h"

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
    ProgressHUD::shared().showNotice(text, over);
}
