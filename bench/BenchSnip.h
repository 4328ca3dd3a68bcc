#pragma once

#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/HotKeyRegistrar.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PortalShortcuts.h"
#include "records/UserBaseModel.h"
#include "records/UserSession.h"
#include "screen/ScreenTool.h"
#include "screen/SnipManager.h"

// The snip of a benchmark with the settings, the notices, the signed-in
// state, the keys and the screen text engine it uses, built as the program
// builds them. A benchmark signs its user in with signIn().
struct BenchSnip {
    Defaults defaults;
    NotificationCenter notices;
    UserSession& users = UserSession::shared();
    PortalShortcuts portal;
    HotKeyRegistrar hotKeys { portal };
    ScreenTool screenTool { FNetworkTool::shared(), Endpoints::instance(), defaults };
    SnipManager snip { SnipServices { defaults, notices, hotKeys, users, screenTool } };

    // The user the snip works for.
    void signIn()
    {
        UserBaseModel user;
        user.userId = QStringLiteral("1");
        user.account = QStringLiteral("bench");
        users.setUser(user);
    }
};
