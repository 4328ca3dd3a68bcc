/*
 * Sets up each test in a fixed order: empty the settings, start the peer, then point the client's
 * endpoints at the peer's origin. Everything goes through the virtual accessors, so an override
 * redirects the set-up, the waits and signInUser() alike. Without overrides, own() builds the
 * client on first use over accountDefaults().
 */
#include "support/AccountServerFixture.h"

#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "support/OwnNetwork.h"
#include "support/TestEnv.h"

#include <QNetworkReply>

// Defined here because the header only forward-declares Defaults and OwnNetwork, and the
// unique_ptr members need the complete types to destroy them.
AccountServerFixture::AccountServerFixture() = default;

AccountServerFixture::~AccountServerFixture() = default;

void AccountServerFixture::SetUp()
{
    TestEnv::resetDefaults(accountDefaults());
    // A failed assertion returns from here at once, so the client is not aimed at a peer that did
    // not start.
    ASSERT_TRUE(peer.start());
    aimAt(peer.origin());
}

void AccountServerFixture::TearDown() { }

void AccountServerFixture::aimAt(const QString& origin)
{
    TestEnv::aimAccountServerAt(accountEndpoints(), origin);
}

Defaults& AccountServerFixture::accountDefaults()
{
    // Declared before m_own in the class, so it is destroyed after the network built over it.
    if (!m_defaults)
        m_defaults = std::make_unique<Defaults>();
    return *m_defaults;
}

OwnNetwork& AccountServerFixture::own()
{
    if (!m_own)
        m_own = std::make_unique<OwnNetwork>(accountDefaults());
    return *m_own;
}

Endpoints& AccountServerFixture::accountEndpoints()
{
    return own().endpoints;
}

UserSession& AccountServerFixture::accountSession()
{
    return own().users;
}

FNetworkTool& AccountServerFixture::accountClient()
{
    return own().network;
}

bool AccountServerFixture::repliesHandled()
{
    // Searches the client's children at any depth; with no request sent yet there are none, and
    // this succeeds at once.
    return TestEnv::waitFor([this] { return accountClient().findChildren<QNetworkReply*>().isEmpty(); });
}

bool AccountServerFixture::waitForReplies(int requests)
{
    // The order matters: before the requests have gone out, repliesHandled() could succeed too
    // early. If the peer's wait fails, the second one is skipped.
    return peer.waitForRequests(requests) && repliesHandled();
}

UserBaseModel AccountServerFixture::signInUser(const QString& userId, const QString& account, const QString& token)
{
    UserBaseModel user;
    user.userId = userId;
    user.account = account;
    UserBaseModel::store(accountDefaults(), user);
    // Without a token only the stored record changes, and the session is left as it was.
    if (!token.isEmpty())
        accountSession().signIn(token);
    return user;
}
