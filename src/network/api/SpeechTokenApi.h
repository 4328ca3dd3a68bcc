#pragma once

#include "network/FNetworkTool.h"

// The speech token calls of the account server: the cloud speech service's
// token and the operator recogniser's key. Each call's method and path are
// spelt here only; the completion is the REST client's and runs once, on the
// GUI thread.
class SpeechTokenApi {
public:
    // GET the cloud speech token (encrypted).
    static void serviceToken(FNetworkTool& network, FCompletion completion);
    // GET the operator recogniser's key ("result" a JSON text).
    static void operatorToken(FNetworkTool& network, FCompletion completion);
};
