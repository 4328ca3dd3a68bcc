/*
 * Makes a snip session work as a toggle: start() opens the panels, or closes them when it is
 * already working.
 */
#include "screen/ScreenTanslateTool.h"

#include "platform/core/Defaults.h"
#include "platform/core/ServiceSlot.h"
#include "records/UserSession.h"

ScreenTanslateTool::ScreenTanslateTool(const SnipServices& services)
    : SnipSession(Mode::remembered, services)
{
}

ScreenTanslateTool& ScreenTanslateTool::shared()
{
    return ServiceSlot<ScreenTanslateTool>::get([] { return new ScreenTanslateTool(SnipServices::programWide()); });
}

void ScreenTanslateTool::start()
{
    // Checked before the toggle, so a start() while signed out neither opens nor closes panels.
    if (!services().users.isSignedIn())
        return;
    if (isWorking) {
        end();
        return;
    }
    openPanels();
}

void ScreenTanslateTool::end()
{
    closePanels();
}
