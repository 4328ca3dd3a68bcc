#include "screen/SnipManager.h"

#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "records/UserBaseModel.h"

SnipManager::SnipManager()
    : SnipSession(Mode::snip)
{
}

SnipManager& SnipManager::shared()
{
    static SnipManager* manager = new SnipManager();
    return *manager;
}

void SnipManager::startCapture()
{
    if (!UserBaseModel::stored()) {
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
