#pragma once

#include "app/AppDelegate.h"
#include "app/PXGlobalOptionManager.h"
#include "app/ScreenTable.h"
#include "platform/core/Defaults.h"
#include "platform/core/HotKeyRegistrar.h"
#include "platform/core/PortalShortcuts.h"
#include "speech/session/LiveSession.h"

// The start-up's own objects for one test: a screen table, a live session,
// the options object over them, the global keys and the main window's
// delegate, destroyed (the main window with them) when the test ends.
struct StartUpParts {
    ScreenTable screens;
    LiveSession session { Defaults::instance() };
    PXGlobalOptionManager options { screens, session };
    PortalShortcuts portal;
    HotKeyRegistrar hotKeys { portal };
    AppDelegate app { screens, options, hotKeys, portal, session };
};
