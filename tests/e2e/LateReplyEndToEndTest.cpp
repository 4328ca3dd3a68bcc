// A forced sign-out with a call of the leaving user still on its way: the
// program against the development server, whose delay fault answers the user
// record (getuserinfo) a few milliseconds to a third of a second after
// another call got 401. After the sign-out nothing of the leaving user is
// written: the settings file holds no user record, and nothing of the user.

#include "DevServerProcess.h"
#include "LiveE2e.h"
#include "network/FNetworkTool.h"
#include "network/api/UserRecordRefresh.h"
#include "platform/core/Defaults.h"
#include "records/PersistKeys.h"
#include "records/UserBaseModel.h"
#include "records/UserSession.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"

#include <QFile>
#include <QNetworkReply>
#include <gtest/gtest.h>

using namespace LiveE2e;

TEST(LateReplyEndToEnd, AUserRecordAnsweredAfterASignOutWritesNothing)
{
    DevServerProcess server({ "--fixed-code", "2468" });
    ASSERT_TRUE(server.isListening()) << server.error().toStdString();
    // The record comes about this long after the 401 (the delay counts from
    // when the record's call came in, just before the rejected one).
    const int delays[] = { 10, 30, 60, 100, 2000 };
    for (const int delay : delays) {
        SCOPED_TRACE(delay);
        TestEnv::wipeDefaults();
        auto harness = std::make_unique<ProgramHarness>(true);
        Program& program = harness->program();
        aimAtServer(program.endpoints(), server);
        QString why;
        ASSERT_TRUE(signIn(program.network(), program.userSession(), QStringLiteral("2468"), &why))
            << why.toStdString();
        const std::optional<UserBaseModel> user = program.userSession().user();
        ASSERT_TRUE(user.has_value());

        ASSERT_TRUE(setServerFault(server, "/api/Member/getuserinfo", QStringLiteral("delay-%1").arg(delay)));
        ASSERT_TRUE(setServerFault(server, "/api/SecretKey/GetToken", "401"));
        bool signedOut = false;
        QObject::connect(
            &program.userSession(), &UserSession::signedOut, &program.network(), [&signedOut] { signedOut = true; });
        // The record's owner (a home window) is still there when it comes.
        QObject owner;
        std::optional<bool> stored;
        bool signedOutBeforeTheRecord = false;
        UserRecordRefresh::refresh(program.network(), program.userSession(), &owner, [&](bool s) {
            stored = s;
            signedOutBeforeTheRecord = signedOut;
        });
        program.network().request("/api/SecretKey/GetToken", "GET", {}, {});

        ASSERT_TRUE(TestEnv::waitFor([&] { return signedOut && stored.has_value(); }, kWaitMs));
        // Every reply has been handled.
        ASSERT_TRUE(
            TestEnv::waitFor([&] { return program.network().findChildren<QNetworkReply*>().isEmpty(); }, kWaitMs));
        // The longest delay leaves the sign-out room to come first on a
        // machine whose cores are all busy; the shorter ones race it.
        if (delay >= 2000) {
            EXPECT_TRUE(signedOutBeforeTheRecord) << "the record came before the sign-out: nothing was tried";
        }
        if (signedOutBeforeTheRecord) {
            EXPECT_FALSE(*stored);
        }
        EXPECT_FALSE(program.userSession().isSignedIn());
        EXPECT_FALSE(program.defaults().contains(PersistKeys::userInfo));
        QFile file(program.defaults().filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        EXPECT_FALSE(written.contains("userInfo")) << written.toStdString();
        for (const QString& trace : { user->account, user->mobile, user->userId }) {
            ASSERT_FALSE(trace.isEmpty());
            EXPECT_FALSE(written.contains(trace.toUtf8())) << trace.toStdString() << " in " << written.toStdString();
        }
        ASSERT_TRUE(setServerFault(server, "/api/Member/getuserinfo", "none"));
        ASSERT_TRUE(setServerFault(server, "/api/SecretKey/GetToken", "none"));
        harness.reset();
    }
    TestEnv::wipeDefaults();
}
