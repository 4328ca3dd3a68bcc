/*
 * Both named screens come down to one call of switchContent, which takes a factory and not a
 * finished controller. The factory runs after the delay and only if the window still exists, so no
 * screen is built for a closed window.
 */
#include "account/LoginFlow.h"

#include "account/LoginVC.h"
#include "app/ScreenTable.h"
#include "platform/core/Queue.h"
#include "platform/ui/WindowHost.h"

#include <QCoreApplication>
#include <QPointer>

namespace LoginFlow {

void switchContent(int styleMask, int delayMs, std::function<ViewController*()> make, std::optional<QColor> background)
{
    // Without a main window the call ends here, and make is never run.
    WindowHost* window = WindowHost::mainWindow();
    if (!window)
        return;
    window->setStyleMask(styleMask);
    QPointer<WindowHost> guard(window);
    Queue::after(delayMs, QCoreApplication::instance(), [guard, make = std::move(make), background] {
        if (!guard)
            return;
        if (background)
            guard->setBackgroundColor(*background);
        guard->setContentController(make());
    });
}

void backToLogin(Desktop& desktop, AccountServices services)
{
    switchContent(kFullMask, kReturnDelayMs, [&desktop, services] { return new LoginVC(desktop, services); });
}

void showHome(ScreenTable& screens, const QColor& background)
{
    switchContent(
        kFullMask, kReturnDelayMs, [&screens] { return screens.makeHome(); }, background);
}

}
