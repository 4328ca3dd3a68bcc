/*
 * Runs an entry's factory afresh on each call; an empty entry gives a blank screen or null.
 */
#include "app/ScreenTable.h"

#include "platform/core/Json.h"
#include "platform/ui/ViewController.h"

ViewController* ScreenTable::make(const ScreenFactory& factory)
{
    return factory ? factory() : new ViewController();
}

QWidget* ScreenTable::makeVersionAlert(const Json& versionResult) const
{
    return versionAlert ? versionAlert(versionResult) : nullptr;
}
