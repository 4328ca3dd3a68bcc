#include "screen/ScreenTanslateTool.h"

#include "records/UserBaseModel.h"
#include "platform/core/Log.h"

ScreenTanslateTool& ScreenTanslateTool::shared()
{
    static ScreenTanslateTool tool;
    return tool;
}

void ScreenTanslateTool::start()
{
    if (!UserBaseModel::stored())
        return;
    Log::line(QStringLiteral("screen translation started"));
}
