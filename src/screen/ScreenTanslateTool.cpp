#include "screen/ScreenTanslateTool.h"

#include "records/UserBaseModel.h"

ScreenTanslateTool::ScreenTanslateTool()
    : SnipSession(Mode::remembered)
{
}

ScreenTanslateTool& ScreenTanslateTool::shared()
{
    static ScreenTanslateTool* tool = new ScreenTanslateTool();
    return *tool;
}

void ScreenTanslateTool::start()
{
    if (!UserBaseModel::stored())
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
