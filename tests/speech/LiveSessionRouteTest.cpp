#include "LiveFakes.h"
#include "SignalLog.h"
#include "platform/core/Defaults.h"
#include "records/UserBaseModel.h"
#include "records/UserKeys.h"
#include "speech/session/LiveSession.h"
#include "speech/session/SubtitleRows.h"
#include "support/TestEnv.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace LiveFakes;

namespace {

// A session whose sound server answers its route when the test says.
class LiveSessionRoute : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestEnv::resetDefaults(defaults);
        UserBaseModel user;
        user.userId = QStringLiteral("u42");
        UserBaseModel::store(defaults, user);
        ASSERT_TRUE(dir.isValid());
        route->answersLater = true;
        LiveSession::Parts parts;
        parts.engines = [this](LiveEngineKind kind) {
            auto e = std::make_unique<Engine>(kind, &log);
            engine = e.get();
            return e;
        };
        parts.route = route;
        parts.frames = std::make_shared<Frames>(&log);
        parts.recorder = std::make_shared<Recorder>(&log, dir.path());
        parts.translator = std::make_shared<Translator>();
        session.setParts(parts);
        config.micRelay = false;
        config.source.originalKey = QStringLiteral("en-US");
        config.target.translationKey = QStringLiteral("zh-Hans");
        config.historyTitle = QStringLiteral("同声传译(系统)(超精)");
    }
    Log log;
    QTemporaryDir dir;
    Defaults defaults;
    std::shared_ptr<Route> route = std::make_shared<Route>(&log);
    Engine* engine = nullptr;
    LiveSessionConfig config;
    SubtitleRows rows;
    LiveSession session { defaults };
};

// The engine, the recording and the capture wait for the route, in that
// order; the session stays starting meanwhile.
TEST_F(LiveSessionRoute, TheEngineRecordingAndCaptureFollowTheRoute)
{
    ASSERT_TRUE(session.start(config, &rows));
    EXPECT_EQ(session.state(), LiveSessionState::starting);
    EXPECT_EQ(log.calls, QStringList { "route.system" });
    route->answer();
    ASSERT_TRUE(TestEnv::waitFor([&] { return session.state() == LiveSessionState::running; }));
    EXPECT_EQ(log.calls, (QStringList { "route.system", "engine.start en-US zh-Hans", "rec.start", "frames.start" }));
    session.stop();
    EXPECT_EQ(log.calls.last(), "route.restore");
}

// A stop while the sound server has not answered the switch: the session
// ends at once, without an engine, a recording or a record, the restore
// follows the switch, and the switch's late answer changes nothing. The
// next session starts as usual.
TEST_F(LiveSessionRoute, AStopDuringTheSwitchEndsTheSessionCleanly)
{
    SignalLog<LiveSession, quint64, bool> ended(&session, &LiveSession::ended);
    ASSERT_TRUE(session.start(config, &rows));
    session.stop();
    EXPECT_EQ(session.state(), LiveSessionState::idle);
    ASSERT_EQ(ended.count(), 1);
    EXPECT_FALSE(ended[0][1].toBool());
    EXPECT_EQ(log.calls, (QStringList { "route.system", "route.restore" }));
    route->answer();
    EXPECT_EQ(session.state(), LiveSessionState::idle);
    EXPECT_EQ(log.calls, (QStringList { "route.system", "route.restore" }));
    EXPECT_TRUE(PersistKeys::historyListKey(defaults).read().isEmpty());

    ASSERT_TRUE(session.start(config, &rows));
    route->answer();
    EXPECT_TRUE(TestEnv::waitFor([&] { return session.state() == LiveSessionState::running; }));
}

// A switch the sound server cannot make ends the start with its reason, as
// a refused engine does: told once the start has returned, and no engine
// starts.
TEST_F(LiveSessionRoute, ARouteThatCannotBeMadeEndsTheStartWithItsReason)
{
    route->answersLater = false;
    route->problem = QStringLiteral("未检测到声音服务，无法使用系统声音");
    SignalLog<LiveSession, const QString&> failed(&session, &LiveSession::failed);
    SignalLog<LiveSession> interrupted(&session, &LiveSession::interrupted);
    ASSERT_TRUE(session.start(config, &rows));
    EXPECT_EQ(failed.count(), 0) << "told after the start returned";
    ASSERT_TRUE(TestEnv::waitFor([&] { return !session.isActive(); }));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed[0][0].toString(), route->problem);
    EXPECT_EQ(interrupted.count(), 1);
    EXPECT_EQ(session.interruptionMessage(), route->problem);
    EXPECT_EQ(log.calls, (QStringList { "route.system", "route.restore" }));
}

}
