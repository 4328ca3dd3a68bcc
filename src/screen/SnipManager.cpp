#include "screen/SnipManager.h"

#include "app/UserBaseModel.h"
#include "platform/Log.h"

SnipManager& SnipManager::shared()
{
    static SnipManager manager;
    return manager;
}

void SnipManager::startCapture()
{
    if (!UserBaseModel::stored())
        return;
    Log::line(QStringLiteral("snip capture started"));
}
