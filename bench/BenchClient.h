#pragma once

#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/SecretStore.h"
#include "records/UserSession.h"

// The settings, the REST client and its session of a benchmark, built as the
// program builds them. A benchmark aims the endpoints at its peers.
struct BenchClient {
    Defaults defaults;
    Endpoints endpoints = Endpoints::fromBuild();
    SecretStore secrets;
    UserSession users { defaults, secrets };
    FNetworkTool network { users, endpoints };
};
