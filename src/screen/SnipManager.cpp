#include "screen/SnipManager.h"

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
    openPanels();
}

void SnipManager::endCapture()
{
    closePanels();
}
