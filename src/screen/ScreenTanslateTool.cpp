#include "screen/ScreenTanslateTool.h"

#include "platform/core/Defaults.h"
#include "records/UserSession.h"

ScreenTanslateTool::ScreenTanslateTool(const SnipServices& services)
    : SnipSession(Mode::remembered, services)
{
}

void ScreenTanslateTool::start()
{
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
