#include "screen/SnipManager.h"

#include "platform/core/Defaults.h"
#include "platform/core/ServiceSlot.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "records/UserBaseModel.h"

SnipManager::SnipManager()
    : SnipSession(Mode::snip)
{
}

SnipManager& SnipManager::shared()
{
    return ServiceSlot<SnipManager>::get([] { return new SnipManager(); });
}

void SnipManager::startCapture()
{
    if (!UserBaseModel::stored(Defaults::instance())) {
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
