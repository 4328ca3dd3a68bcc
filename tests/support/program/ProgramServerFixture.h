#pragma once

#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "program/Program.h"
#include "records/UserSession.h"
#include "support/AccountServerFixture.h"

// An account-server fixture whose settings, client, session and endpoints are
// those of the test's program: the ones the peer is aimed at and the user
// signed in to. The fixture says which program with program(), built before
// the set-up runs.
class ProgramServerFixture : public AccountServerFixture {
protected:
    virtual Program& program() = 0;

    Defaults& accountDefaults() override { return program().defaults(); }
    Endpoints& accountEndpoints() override { return program().endpoints(); }
    UserSession& accountSession() override { return program().userSession(); }
    FNetworkTool& accountClient() override { return program().network(); }
};
