#pragma once

#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/HotKeyRegistrar.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PortalShortcuts.h"
#include "platform/core/SecretStore.h"
#include "records/UserSession.h"
#include "screen/ScreenTool.h"
#include "screen/SnipManager.h"

// The snip of a benchmark with the keys, the signed-in state, the REST
// client and the screen text engine it uses, built as the program builds
// them. A benchmark aims the endpoints at its peers.
struct BenchSnip {
    Endpoints endpoints = Endpoints::fromBuild();
    SecretStore secrets;
    UserSession users { Defaults::instance(), secrets };
    FNetworkTool network { users, endpoints };
    PortalShortcuts portal;
    HotKeyRegistrar hotKeys { portal };
    ScreenTool screenTool { network, endpoints, Defaults::instance() };
    SnipManager snip { SnipServices {
        Defaults::instance(), NotificationCenter::instance(), hotKeys, users, screenTool } };
};
