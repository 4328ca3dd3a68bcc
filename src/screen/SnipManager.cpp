/*
 * Starts and ends a snip through SnipSession in snip mode; openPanels checks the sign-in again but
 * says nothing, so the check here is what lets the user know.
 */
#include "screen/SnipManager.h"

#include "platform/core/Defaults.h"
#include "platform/core/ServiceSlot.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "records/UserSession.h"

SnipManager::SnipManager(const SnipServices& services)
    : SnipSession(Mode::snip, services)
{
}

SnipManager& SnipManager::shared()
{
    return ServiceSlot<SnipManager>::get([] { return new SnipManager(SnipServices::programWide()); });
}

void SnipManager::startCapture()
{
    if (!services().users.isSignedIn()) {
        // Without a main window the notice still goes out.
        if (WindowHost* main = WindowHost::mainWindow())
            main->deminiaturize();
        emit notice(signInMessage());
        return;
    }
    openPanels();
}

void SnipManager::endCapture()
{
    closePanels();
}
