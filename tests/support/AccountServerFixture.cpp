#include "support/AccountServerFixture.h"

#include "platform/core/Defaults.h"
#include "records/UserSession.h"
#include "support/TestEnv.h"

void AccountServerFixture::SetUp()
{
    TestEnv::resetDefaults();
    ASSERT_TRUE(peer.start());
    savedEndpoints = Endpoints::instance();
    aimAt(peer.origin());
}

void AccountServerFixture::TearDown()
{
    Endpoints::instance() = savedEndpoints;
}

void AccountServerFixture::aimAt(const QString& origin)
{
    TestEnv::aimAccountServerAt(origin);
}

UserBaseModel AccountServerFixture::signInUser(const QString& userId, const QString& account, const QString& token)
{
    UserBaseModel user;
    user.userId = userId;
    user.account = account;
    UserBaseModel::store(Defaults::instance(), user);
    if (!token.isEmpty())
        UserSession::shared().signIn(token);
    return user;
}
