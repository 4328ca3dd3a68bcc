#include "screen/ScreenTanslateTool.h"

#include "platform/core/Defaults.h"
#include "platform/core/ServiceSlot.h"
#include "records/UserBaseModel.h"

ScreenTanslateTool::ScreenTanslateTool()
    : SnipSession(Mode::remembered)
{
}

ScreenTanslateTool& ScreenTanslateTool::shared()
{
    return ServiceSlot<ScreenTanslateTool>::get([] { return new ScreenTanslateTool(); });
}

void ScreenTanslateTool::start()
{
    if (!UserBaseModel::stored(Defaults::instance()))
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
