/*
 * Runs a StartupSync against a scripted account server and checks both what it signals and what it
 * leaves in the program's settings. A test scripts the replies first, connects a Reports to the
 * sync, then calls start() and turns the event loop until the awaited signals or replies are in.
 * Stored records are read back through the same defaults() the sync was given. The cases are a
 * full success, a banner list that fails, and a sync destroyed while its requests are still open.
 */
#include "home/StartupSync.h"

#include "platform/core/Defaults.h"
#include "records/SystemSysSwitchModel.h"
#include "records/UserBaseModel.h"
#include "support/Envelope.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"
#include "support/program/ProgramServerFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

using TestReply::envelope;

namespace {

// What a sync reported.
struct Reports {
    QList<bool> users;
    QList<bool> loaded;
    // Grows in step with loaded: entry i is the list that came with result i.
    QList<QList<HomeBannerModel>> banners;

    // The connections name no receiver object, so they last until the sync is destroyed; this
    // Reports must stay in place as long as the sync can emit.
    void listen(StartupSync* sync)
    {
        QObject::connect(sync, &StartupSync::userRefreshed, [this](bool stored) { users.append(stored); });
        QObject::connect(sync, &StartupSync::bannersLoaded, [this](bool ok, const QList<HomeBannerModel>& list) {
            loaded.append(ok);
            banners.append(list);
        });
    }
};

QJsonObject banner(const QString& name, int type)
{
    return QJsonObject { { "address", "https://x/" + name }, { "bannerUrl", "https://x/" + name + ".png" },
        { "name", name }, { "type", type } };
}

}

// The sync stores into a fresh program's settings, where its session keeps
// the refreshed user.
class StartupSyncTest : public ProgramServerFixture {
protected:
    void TearDown() override
    {
        AccountServerFixture::TearDown();
        // The harness is a member and outlives TearDown, so events still queued run here while the
        // program exists.
        TestEnv::spin(50);
    }

    // Scripts the three record replies; each test scripts the banner list itself, because that
    // outcome varies.
    void scriptRecords()
    {
        peer.script("/api/Member/getuserinfo",
            ScriptedReply::json(envelope(true, QJsonObject { { "id", 42 }, { "account", "fresh" } })));
        peer.script("/api/SecretKey/GetDefaultList", ScriptedReply::json(envelope(true, QJsonArray())));
        peer.script(
            "/api/SysConfig/GetSysSwitch", ScriptedReply::json(envelope(true, QJsonObject { { "gjModel", 2 } })));
    }

    Program& program() override { return harness.program(); }
    Defaults& defaults() { return harness.program().defaults(); }

    ProgramHarness harness;
};

TEST_F(StartupSyncTest, StoresTheRecordsAndHandsTheWindowOnlyWhatItShows)
{
    scriptRecords();
    peer.script(
        "/api/banner/getlist", ScriptedReply::json(envelope(true, QJsonArray { banner("a", 1), banner("b", 6) })));
    StartupSync sync(defaults(), accountClient(), accountSession());
    Reports reports;
    reports.listen(&sync);
    sync.start();
    ASSERT_TRUE(TestEnv::waitFor([&] { return reports.users.size() == 1 && reports.loaded.size() == 1; }));
    // Four replies are the three records plus the banner list.
    ASSERT_TRUE(waitForReplies(4));
    // Reports collects nothing about the switch record, so its storing gets time here instead of a
    // signal to wait for.
    TestEnv::spin(100);

    EXPECT_TRUE(reports.users.first());
    ASSERT_TRUE(UserBaseModel::stored(defaults()).has_value());
    // The server sent the id as the number 42; the record holds it as text.
    EXPECT_EQ(UserBaseModel::stored(defaults())->userId, "42");
    ASSERT_TRUE(SystemSysSwitchModel::stored(defaults()));
    EXPECT_EQ(SystemSysSwitchModel::stored(defaults())->gjModel, 2);
    EXPECT_TRUE(reports.loaded.first());
    const QList<HomeBannerModel> list = reports.banners.first();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].name, "a");
    EXPECT_EQ(list[1].type, 6);
    EXPECT_EQ(list[1].bannerUrl, "https://x/b.png");
}

TEST_F(StartupSyncTest, AFailedBannerListIsReportedAsNotLoaded)
{
    scriptRecords();
    // The refused reply still carries one banner, which must not come through; the dropped one has
    // no body at all.
    for (const ScriptedReply& reply :
        { ScriptedReply::json(envelope(false, QJsonArray { banner("a", 1) })), ScriptedReply::dropped() }) {
        peer.script("/api/banner/getlist", reply);
        StartupSync sync(defaults(), accountClient(), accountSession());
        Reports reports;
        reports.listen(&sync);
        sync.start();
        ASSERT_TRUE(TestEnv::waitFor([&] { return reports.loaded.size() == 1; }));
        EXPECT_FALSE(reports.loaded.first());
        EXPECT_TRUE(reports.banners.first().isEmpty());
    }
}

TEST_F(StartupSyncTest, RepliesAfterTheSyncIsGoneStoreAndReportNothing)
{
    scriptRecords();
    peer.script("/api/banner/getlist", ScriptedReply::json(envelope(true, QJsonArray { banner("a", 1) })).after(200));
    peer.script("/api/SysConfig/GetSysSwitch",
        ScriptedReply::json(envelope(true, QJsonObject { { "gjModel", 2 } })).after(200));
    peer.script(
        "/api/Member/getuserinfo", ScriptedReply::json(envelope(true, QJsonObject { { "id", 42 } })).after(200));
    auto sync = std::make_unique<StartupSync>(defaults(), accountClient(), accountSession());
    Reports reports;
    reports.listen(sync.get());
    sync->start();
    // All four requests must have arrived before the sync goes, or there would be no late replies
    // to test.
    ASSERT_TRUE(peer.waitForRequests(4));
    sync.reset();
    // 500 ms outlasts the 200 ms delay, so the late replies fall within this wait.
    TestEnv::spin(500);
    EXPECT_TRUE(reports.users.isEmpty());
    EXPECT_TRUE(reports.loaded.isEmpty());
    EXPECT_FALSE(UserBaseModel::stored(defaults()).has_value());
    EXPECT_FALSE(SystemSysSwitchModel::stored(defaults()));
}
