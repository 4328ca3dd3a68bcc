/*
 * Gathers the program's shared instances into one bundle of references; copying the bundle neither
 * copies nor owns the objects behind it.
 */
#include "screen/SnipServices.h"

#include "platform/core/Defaults.h"
#include "platform/core/HotKeyRegistrar.h"
#include "platform/core/NotificationCenter.h"
#include "records/UserSession.h"
#include "screen/ScreenTool.h"

SnipServices SnipServices::programWide()
{
    return SnipServices { Defaults::instance(), NotificationCenter::instance(), HotKeyRegistrar::instance(),
        UserSession::shared(), ScreenTool::shared() };
}
