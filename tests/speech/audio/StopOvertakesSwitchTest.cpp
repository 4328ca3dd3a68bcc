// A stop (the restore that a session's 结束 asks for) overtakes the
// switches asked for before it, on the routing's own thread: one still
// waiting for its turn changes nothing, one under way asks nothing more of
// the server, and what it made goes with the restore.
#include "speech/audio/AudioRoutingService.h"
#include "speech/audio/RoutingStateFile.h"
#include "speech/audio/SoundServerThread.h"
#include "speech/audio/fake/FakeAudioDevices.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <optional>

namespace {

using Result = PXAudioDeviceManager::RoutingResult;

// Generous: the machine may be busy with other builds and tests.
constexpr int kHangGuardMs = 30000;

class StopOvertakesSwitch : public ::testing::Test {
protected:
    StopOvertakesSwitch()
    {
        devices->serverIdentity = QStringLiteral("host|/run/user/1000/pulse/native");
        devices->addOutput(QStringLiteral("speakers"), QStringLiteral("Speakers"));
        devices->addInput(QStringLiteral("mic"), QStringLiteral("Microphone"));
        devices->setDefaultOutputUid(QStringLiteral("speakers"));
        devices->setDefaultInputUid(QStringLiteral("mic"));
    }
    void SetUp() override
    {
        routing.emplace(thread, devices->factory(), path);
        // The manager is made (and has looked at the server) first.
        ASSERT_TRUE(thread.waitForJobs(kHangGuardMs));
        devices->calls.clear();
    }
    // Holds the thread until release is set, as a switch waiting on a
    // stalled server does.
    void holdTheThread()
    {
        thread.post([this] { TestEnv::waitFor([this] { return release.load(); }, kHangGuardMs); });
    }
    void switchAsked(std::optional<Result>& into)
    {
        routing->switchToSystemCapture(nullptr, [&into](Result result) { into = result; });
    }
    bool stateSaved() const
    {
        return !QDir(dir.filePath(QStringLiteral("state"))).entryList({ QStringLiteral("*.json") }).isEmpty();
    }
    // The calls that make a device of the program's or make it a default.
    QStringList routingCalls() const
    {
        QStringList made;
        for (const QString& call : devices->calls) {
            if (call.startsWith(QStringLiteral("create")) || call.contains(QStringLiteral("PX-Multi-Output_UID"))
                || call.contains(QStringLiteral("CorvelOutput")))
                made << call;
        }
        return made;
    }

    std::shared_ptr<FakeAudioDevices> devices = FakeAudioDevices::create();
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("state/audio-routing.json"));
    SoundServerThread thread;
    std::optional<AudioRoutingService> routing;
    std::atomic<bool> release { false };
};

// Start, stop, start, stop while the thread is busy: with the stops, the
// switches whose turn had not come change nothing and report that a stop
// overtook them. Without a stop after it, a queued switch runs as usual.
TEST_F(StopOvertakesSwitch, AStopGivesUpTheSwitchesStillQueued)
{
    struct Case {
        const char* name;
        bool stopped;
    };
    for (const Case& c : { Case { "started and stopped twice", true }, Case { "started only", false } }) {
        SCOPED_TRACE(c.name);
        release = false;
        devices->calls.clear();
        std::optional<Result> first;
        std::optional<Result> second;
        holdTheThread();
        switchAsked(first);
        if (c.stopped) {
            routing->restoreAudioDevices(nullptr, {});
            switchAsked(second);
            routing->restoreAudioDevices(nullptr, {});
        }
        release = true;
        ASSERT_TRUE(TestEnv::waitFor([&] { return first && (second || !c.stopped); }, kHangGuardMs));
        ASSERT_TRUE(thread.waitForJobs(kHangGuardMs));
        if (c.stopped) {
            EXPECT_EQ(*first, Result::cancelled);
            EXPECT_EQ(*second, Result::cancelled);
            EXPECT_EQ(routingCalls(), QStringList());
            EXPECT_FALSE(stateSaved());
        } else {
            EXPECT_EQ(*first, Result::switched);
            EXPECT_EQ(devices->defaultOutputUid(), QStringLiteral("PX-Multi-Output_UID"));
            routing->restoreAudioDevices(nullptr, {});
            ASSERT_TRUE(thread.waitForJobs(kHangGuardMs));
        }
        EXPECT_EQ(devices->defaultOutputUid(), QStringLiteral("speakers"));
        EXPECT_EQ(devices->defaultInputUid(), QStringLiteral("mic"));
        EXPECT_EQ(devices->aggregateUids(), QStringList());
    }
}

// A stop while the switch waits on the server for its loopback: the switch
// asks for no aggregate and no default, and the restore removes the
// loopback it made; the state file goes once it is gone.
TEST_F(StopOvertakesSwitch, AStopEndsTheSwitchUnderWay)
{
    std::atomic<bool> making { false };
    devices->onCall = [&](const QString& call) {
        if (call != QStringLiteral("createLoopback:CorvelOutput"))
            return;
        making = true;
        TestEnv::waitFor([&] { return release.load(); }, kHangGuardMs);
    };
    std::optional<Result> result;
    switchAsked(result);
    ASSERT_TRUE(TestEnv::waitFor([&] { return making.load(); }, kHangGuardMs));
    EXPECT_TRUE(stateSaved()) << "the loopback is asked for with its entry in the state file";
    routing->restoreAudioDevices(nullptr, {});
    release = true;
    ASSERT_TRUE(TestEnv::waitFor([&] { return result.has_value(); }, kHangGuardMs));
    ASSERT_TRUE(thread.waitForJobs(kHangGuardMs));
    EXPECT_EQ(*result, Result::cancelled);
    EXPECT_FALSE(devices->calls.contains(QStringLiteral("create:PX-Multi-Output_UID")))
        << devices->calls.join(' ').toStdString();
    EXPECT_FALSE(devices->calls.contains(QStringLiteral("setDefaultInput:CorvelOutput.monitor")))
        << devices->calls.join(' ').toStdString();
    EXPECT_TRUE(devices->calls.contains(QStringLiteral("destroyLoopback:CorvelOutput")));
    EXPECT_EQ(devices->defaultOutputUid(), QStringLiteral("speakers"));
    EXPECT_EQ(devices->defaultInputUid(), QStringLiteral("mic"));
    EXPECT_FALSE(stateSaved());
}

}
