#pragma once

#include "BenchClient.h"
#include "platform/core/HotKeyRegistrar.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PortalShortcuts.h"
#include "records/UserBaseModel.h"
#include "screen/ScreenTool.h"
#include "screen/SnipManager.h"

// The snip of a benchmark with the notices, the keys and the screen text
// engine it uses beside the client, built as the program builds them. A
// benchmark aims the endpoints at its peers and signs its user in with
// signIn().
struct BenchSnip : BenchClient {
    NotificationCenter notices;
    PortalShortcuts portal;
    HotKeyRegistrar hotKeys { portal };
    ScreenTool screenTool { network, endpoints, defaults };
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
