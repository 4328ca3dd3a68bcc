#pragma once

#include "network/FNetworkTool.h"
#include "platform/core/Endpoints.h"
#include "platform/core/SecretStore.h"
#include "records/UserSession.h"

class Defaults;

// The REST client of a test that builds no program, with what it needs: the
// endpoints of the build (the test aims them at its fakes), an in-memory
// keyring, and a session over the given settings file.
struct OwnNetwork {
    explicit OwnNetwork(Defaults& defaults)
        : users(defaults, secrets)
        , network(users, endpoints)
    {
        secrets.setBackend(SecretStore::makeMemoryBackend());
    }
    OwnNetwork(const OwnNetwork&) = delete;
    OwnNetwork& operator=(const OwnNetwork&) = delete;

    Endpoints endpoints = Endpoints::fromBuild();
    SecretStore secrets;
    UserSession users;
    FNetworkTool network;
};
