#pragma once

#include "network/FNetworkTool.h"

#include <QString>

// The settings call of the account server: the full list of service nodes
// (keys encrypted). Its method and path are spelt here only; the completion
// is the REST client's and runs once, on the GUI thread.
class SettingsApi {
public:
    static void nodeList(FNetworkTool& network, FCompletion completion);

    static QString nodeListPath();
};
