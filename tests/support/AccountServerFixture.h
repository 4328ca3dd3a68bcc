#pragma once

#include "records/UserBaseModel.h"
#include "support/ScriptedHttpPeer.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

class Defaults;
class FNetworkTool;
class UserSession;
struct Endpoints;
struct OwnNetwork;

// Fresh settings and a scripted HTTP peer on loopback that the REST client is
// aimed at (the account server unless a fixture aims it elsewhere).
// signInUser() stands up a signed-in user.
//
// The settings, the client, its session and its endpoints are the fixture's
// own, made on first use over the test's settings file and an in-memory
// keyring; a fixture that builds a program hands the program's instead
// (override accountDefaults(), and accountEndpoints(), accountSession() and
// accountClient() where the program's client is the one under test).
//
// A fixture that adds its own set-up calls
// ASSERT_NO_FATAL_FAILURE(AccountServerFixture::SetUp()) first, and
// AccountServerFixture::TearDown() at the end of its own.
class AccountServerFixture : public ::testing::Test {
protected:
    AccountServerFixture();
    ~AccountServerFixture() override;

    void SetUp() override;
    void TearDown() override;

    // Aims the client at the peer; by default the account server, with no
    // test instance.
    virtual void aimAt(const QString& origin);

    // The settings the set-up empties and signInUser() stores the user in.
    virtual Defaults& accountDefaults();
    virtual Endpoints& accountEndpoints();
    virtual UserSession& accountSession();
    virtual FNetworkTool& accountClient();

    // Stores the record of a signed-in user with this id (and account); with
    // a token, the session holds that token too.
    UserBaseModel signInUser(
        const QString& userId, const QString& account = QString(), const QString& token = QString());

    // Waits until the client has handled every reply it waits for (it holds
    // a reply until its completion has run), however late a loaded machine
    // delivers them.
    [[nodiscard]] bool repliesHandled();
    // The same once the peer has taken this many requests.
    [[nodiscard]] bool waitForReplies(int requests);

    ScriptedHttpPeer peer;

private:
    OwnNetwork& own();

    std::unique_ptr<Defaults> m_defaults;
    std::unique_ptr<OwnNetwork> m_own;
};
