#pragma once

#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/HotKeyRegistrar.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PortalShortcuts.h"
#include "records/UserSession.h"
#include "screen/ScreenTool.h"
#include "screen/SnipManager.h"

// The snip of a benchmark with the notices, the keys and the screen text
// engine it uses, built as the program builds them.
struct BenchSnip {
    NotificationCenter notices;
    PortalShortcuts portal;
    HotKeyRegistrar hotKeys { portal };
    ScreenTool screenTool { FNetworkTool::shared(), Endpoints::instance(), Defaults::instance() };
    SnipManager snip { SnipServices { Defaults::instance(), notices, hotKeys, UserSession::shared(), screenTool } };
};
