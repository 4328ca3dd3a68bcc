#pragma once

#include "network/FNetworkTool.h"

// The study card calls of the account server. Each call's method and path
// are spelt here only; the completion is the REST client's and runs once, on
// the GUI thread.
class InviteApi {
public:
    // GET the signed-in user's study card.
    static void studyCardInfo(FNetworkTool& network, FCompletion completion);
    // GET one page of the users the signed-in user brought in.
    static void studyCardUsers(FNetworkTool& network, int pageIndex, int pageSize, FCompletion completion);
};
