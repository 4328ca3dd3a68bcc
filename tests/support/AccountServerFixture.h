#pragma once

#include "platform/core/Endpoints.h"
#include "records/UserBaseModel.h"
#include "support/ScriptedHttpPeer.h"

#include <QString>
#include <gtest/gtest.h>

// Fresh defaults and a scripted HTTP peer on loopback that the program is
// aimed at (the account server unless a fixture aims it elsewhere); the
// endpoints are put back when the test ends. signInUser() stands up a
// signed-in user.
//
// A fixture that adds its own set-up calls
// ASSERT_NO_FATAL_FAILURE(AccountServerFixture::SetUp()) first, and
// AccountServerFixture::TearDown() where the endpoints go back.
class AccountServerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Aims the program at the peer; by default the account server, with no
    // test instance.
    virtual void aimAt(const QString& origin);

    // Stores the record of a signed-in user with this id (and account); with
    // a token, the session holds that token too.
    static UserBaseModel signInUser(
        const QString& userId, const QString& account = QString(), const QString& token = QString());

    ScriptedHttpPeer peer;
    Endpoints savedEndpoints;
};
