#include "app/ScreenTable.h"

#include "platform/core/Json.h"
#include "platform/core/ServiceSlot.h"
#include "platform/ui/ViewController.h"

ScreenTable& ScreenTable::shared()
{
    return ServiceSlot<ScreenTable>::get([] { return new ScreenTable(); });
}

ViewController* ScreenTable::make(const ScreenFactory& factory)
{
    return factory ? factory() : new ViewController();
}

QWidget* ScreenTable::makeVersionAlert(const Json& versionResult) const
{
    return versionAlert ? versionAlert(versionResult) : nullptr;
}
