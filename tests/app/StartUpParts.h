#pragma once

#include "app/AppDelegate.h"
#include "app/PXGlobalOptionManager.h"
#include "app/ScreenTable.h"
#include "platform/core/Defaults.h"
#include "platform/core/HotKeyRegistrar.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PortalShortcuts.h"
#include "platform/core/SecretStore.h"
#include "records/UserSession.h"
#include "speech/session/LiveSession.h"

// The start-up's own objects for one test: a screen table, a live session,
// the options object over them and the notices it posts, the global keys,
// the signed-in state (over the test's settings file and an in-memory
// keyring) and the main window's delegate, destroyed (the main window with
// them) when the test ends. They read the settings file the signed-in
// state reads.
struct StartUpParts {
    StartUpParts() { secrets.setBackend(SecretStore::makeMemoryBackend()); }

    Defaults defaults;
    ScreenTable screens;
    LiveSession session { defaults };
    NotificationCenter notices;
    PXGlobalOptionManager options { screens, session, defaults, notices };
    PortalShortcuts portal;
    HotKeyRegistrar hotKeys { portal };
    SecretStore secrets;
    UserSession users { defaults, secrets };
    AppDelegate app { screens, options, hotKeys, portal, session, defaults, users };
};
