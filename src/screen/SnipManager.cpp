#include "screen/SnipManager.h"

#include "records/UserBaseModel.h"
#include "platform/core/Log.h"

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
