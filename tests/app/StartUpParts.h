#pragma once

#include "app/AppDelegate.h"
#include "app/PXGlobalOptionManager.h"
#include "app/ScreenTable.h"
#include "platform/core/Defaults.h"
#include "platform/core/HotKeyRegistrar.h"
#include "platform/core/PortalShortcuts.h"
#include "platform/core/SecretStore.h"
#include "records/UserSession.h"

// The start-up's own objects for one test: a screen table, the options
// object over it, the global keys, the signed-in state (over the test's
// settings file and an in-memory keyring) and the main window's delegate,
// destroyed (the main window with them) when the test ends.
struct StartUpParts {
    StartUpParts() { secrets.setBackend(SecretStore::makeMemoryBackend()); }

    ScreenTable screens;
    PXGlobalOptionManager options { screens };
    PortalShortcuts portal;
    HotKeyRegistrar hotKeys { portal };
    SecretStore secrets;
    UserSession users { Defaults::instance(), secrets };
    AppDelegate app { screens, options, hotKeys, portal, users };
};
