#pragma once

#include "network/FNetworkTool.h"
#include "platform/core/Endpoints.h"
#include "program/Program.h"
#include "records/UserSession.h"
#include "support/AccountServerFixture.h"

// An account-server fixture whose client, session and endpoints are those of
// the test's program: the ones the peer is aimed at and the user signed in
// to. The fixture says which program with program().
class ProgramServerFixture : public AccountServerFixture {
protected:
    virtual Program& program() = 0;

    Endpoints& accountEndpoints() override { return program().endpoints(); }
    UserSession& accountSession() override { return program().userSession(); }
    FNetworkTool& accountClient() override { return program().network(); }
};
