#include "LogLines.h"
#include "speech/audio/PXAudioDeviceManager.h"
#include "speech/audio/RoutingStateFile.h"
#include "speech/audio/fake/FakeAudioDevices.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A server whose session manager applies asked defaults late: speakers and
// a microphone as the user's defaults, a state folder of the test's own.
class RestoreConfirmation : public ::testing::Test {
protected:
    RestoreConfirmation()
    {
        devices->serverIdentity = QStringLiteral("host|/run/user/1000/pulse/native");
        devices->addOutput(QStringLiteral("speakers"), QStringLiteral("Speakers"));
        devices->addInput(QStringLiteral("mic"), QStringLiteral("Microphone"));
        devices->addInput(QStringLiteral("usb-mic"), QStringLiteral("USB microphone"));
        devices->setDefaultOutputUid(QStringLiteral("speakers"));
        devices->setDefaultInputUid(QStringLiteral("mic"));
    }
    std::unique_ptr<PXAudioDeviceManager> manager()
    {
        auto m = std::make_unique<PXAudioDeviceManager>(devices->backend(), path);
        // What a stalled session manager never reports is not waited for long.
        m->setSettleTime(50);
        return m;
    }
    // A session whose switch and restore the session manager sees only
    // afterwards.
    void sessionWhileStalled(PXAudioDeviceManager& m)
    {
        devices->stallSessionManager();
        ASSERT_EQ(m.switchToSystemCapture(), PXAudioDeviceManager::RoutingResult::switched);
        m.restoreAudioDevices();
    }
    bool stateSaved() const { return QFile::exists(RoutingStateFile::pathFor(path, devices->serverIdentity)); }

    std::shared_ptr<FakeAudioDevices> devices = FakeAudioDevices::create();
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("state/corvel/audio-routing.json"));
    LogLines log;
};

// The restore asks for the user's defaults though the server still reports
// them: the switch's defaults, applied late, do not win. Until a new
// connection shows them the user's defaults stay saved for a later start.
TEST_F(RestoreConfirmation, ARestoreAfterASlowSwitchAsksForTheUsersDefaultsAgain)
{
    struct Case {
        const char* name;
        bool usersOwnLoopback;
    };
    for (const Case& c : { Case { "the program's loopback", false }, Case { "the user's loopback", true } }) {
        SCOPED_TRACE(c.name);
        if (c.usersOwnLoopback)
            devices->addOutput(QStringLiteral("users-loopback"), QStringLiteral("CorvelOutput 2ch"));
        auto m = manager();
        sessionWhileStalled(*m);
        EXPECT_TRUE(m->restorePending());
        EXPECT_TRUE(stateSaved());
        EXPECT_FALSE(m->confirmRestore()) << "seen while nothing new can be seen";

        devices->continueSessionManager();
        EXPECT_EQ(devices->defaultOutputUid(), QStringLiteral("speakers"));
        EXPECT_EQ(devices->defaultInputUid(), QStringLiteral("mic"));
        EXPECT_TRUE(m->confirmRestore());
        EXPECT_FALSE(m->restorePending());
        EXPECT_FALSE(stateSaved());
        devices->removeDevice(QStringLiteral("users-loopback"));
    }
}

// What the server settles on once its session manager goes on: the
// routing again (a change of the switch it applied after the restore) is
// asked away; a device the user chose meanwhile stays.
TEST_F(RestoreConfirmation, TheRoutingThatComesBackIsAskedAwayAndTheUsersChoiceStays)
{
    struct Case {
        const char* name;
        QString settledInput;
        QString endsOn;
    };
    for (const Case& c : { Case { "the switch's input, late", QStringLiteral("CorvelOutput.monitor"), "mic" },
             Case { "a microphone the user chose", QStringLiteral("usb-mic"), "usb-mic" } }) {
        SCOPED_TRACE(c.name);
        devices->setDefaultInputUid(QStringLiteral("mic"));
        auto m = manager();
        sessionWhileStalled(*m);
        devices->continueSessionManager();
        if (c.settledInput == QStringLiteral("CorvelOutput.monitor"))
            devices->addOutput(QStringLiteral("CorvelOutput"), QStringLiteral("CorvelOutput 2ch"));
        devices->setDefaultInputUid(c.settledInput);
        devices->calls.clear();
        EXPECT_TRUE(m->confirmRestore());
        EXPECT_EQ(devices->defaultInputUid(), c.endsOn);
        EXPECT_EQ(devices->calls.contains(QStringLiteral("setDefaultInput:mic")), c.endsOn == QStringLiteral("mic"));
        EXPECT_FALSE(stateSaved());
        devices->removeDevice(QStringLiteral("CorvelOutput"));
    }
}

// A quit waits for no session manager: with it stalled, the quit's restore
// asks for the user's defaults and removes the program's devices at once,
// and names in the log the defaults it leaves for the next start.
TEST_F(RestoreConfirmation, AQuitRemovesTheRoutingAndNamesWhatItLeavesForTheNextStart)
{
    auto m = manager();
    devices->stallSessionManager();
    ASSERT_EQ(m->switchToSystemCapture(), PXAudioDeviceManager::RoutingResult::switched);
    m->beginQuit();
    m->restoreForQuit();
    EXPECT_TRUE(devices->aggregateUids().isEmpty());
    EXPECT_TRUE(devices->calls.contains(QStringLiteral("destroyLoopback:CorvelOutput")));
    EXPECT_TRUE(m->restorePending());
    EXPECT_TRUE(stateSaved());
    EXPECT_TRUE(log.contains(QStringLiteral(
        "audio routing: the sound server has not shown the defaults speakers, mic yet; the next start puts them back")))
        << log.lines().join('\n').toStdString();

    devices->continueSessionManager();
    EXPECT_EQ(devices->defaultOutputUid(), QStringLiteral("speakers"));
    EXPECT_EQ(devices->defaultInputUid(), QStringLiteral("mic"));
    EXPECT_EQ(devices->configuredOutputUid(), QStringLiteral("speakers"));
    EXPECT_EQ(devices->configuredInputUid(), QStringLiteral("mic"));
}

// The program quit before the server showed the restore: the state file
// stayed, and the next start puts the user's defaults back from it, whether
// the restore's requests got through late or not at all.
TEST_F(RestoreConfirmation, AStartAfterAnUnseenRestorePutsTheDefaultsBack)
{
    struct Case {
        const char* name;
        bool requestsLost;
    };
    for (const Case& c : { Case { "applied late", false }, Case { "lost", true } }) {
        SCOPED_TRACE(c.name);
        {
            auto m = manager();
            sessionWhileStalled(*m);
            ASSERT_TRUE(m->restorePending());
        }
        ASSERT_TRUE(stateSaved());
        devices->continueSessionManager();
        if (c.requestsLost) {
            devices->addOutput(QStringLiteral("CorvelOutput"), QStringLiteral("CorvelOutput 2ch"));
            devices->setDefaultInputUid(QStringLiteral("CorvelOutput.monitor"));
        }
        auto next = manager();
        EXPECT_EQ(devices->defaultOutputUid(), QStringLiteral("speakers"));
        EXPECT_EQ(devices->defaultInputUid(), QStringLiteral("mic"));
        EXPECT_FALSE(next->restorePending());
        EXPECT_FALSE(stateSaved());
        devices->removeDevice(QStringLiteral("CorvelOutput"));
    }
}

// What the server loaded for a switch and answered too late (its device not
// listed yet) is the program's all the same: the restore removes it, and
// the state file, which entered it before it was asked for, goes only once
// it is gone.
TEST_F(RestoreConfirmation, ADeviceTheServerLoadedLateGoesBeforeTheStateFile)
{
    struct Case {
        const char* name;
        // With a loopback of the user's the switch asks for the aggregate
        // only; without one, for the loopback first.
        bool usersOwnLoopback;
        QString late;
    };
    for (const Case& c : { Case { "the loopback", false, QStringLiteral("CorvelOutput") },
             Case { "the aggregate", true, QStringLiteral("PX-Multi-Output_UID") } }) {
        SCOPED_TRACE(c.name);
        if (c.usersOwnLoopback)
            devices->addOutput(QStringLiteral("users-loopback"), QStringLiteral("CorvelOutput 2ch"));
        devices->loadsAnswerLate = true;
        auto m = manager();
        m->switchToSystemCapture();
        ASSERT_EQ(devices->unlistedUids(), QStringList { c.late });
        EXPECT_TRUE(stateSaved());
        const std::optional<RoutingStateFile::Saved> saved = RoutingStateFile(path, devices->serverIdentity).load();
        ASSERT_TRUE(saved);
        EXPECT_TRUE(saved->made.contains(c.late)) << saved->made.join(' ').toStdString();

        m->restoreAudioDevices();
        EXPECT_EQ(devices->unlistedUids(), QStringList());
        EXPECT_EQ(devices->aggregateUids(), QStringList());
        EXPECT_FALSE(m->restorePending());
        EXPECT_FALSE(stateSaved());
        EXPECT_EQ(devices->defaultOutputUid(), QStringLiteral("speakers"));
        EXPECT_EQ(devices->defaultInputUid(), QStringLiteral("mic"));
        devices->loadsAnswerLate = false;
        devices->removeDevice(QStringLiteral("users-loopback"));
    }
}

// A device of a switch that the server makes only after the restore
// removed the routing (a request it answered late) keeps the state file
// until the next look at the restore removes it.
TEST_F(RestoreConfirmation, ADeviceThatComesAfterTheRestoreIsRemovedToo)
{
    auto m = manager();
    sessionWhileStalled(*m);
    ASSERT_TRUE(m->restorePending());
    AggregateDescription late;
    late.name = PXAudioDeviceManager::kAggregateName;
    late.uid = PXAudioDeviceManager::kAggregateUid;
    late.subdeviceUids = { QStringLiteral("speakers") };
    ASSERT_TRUE(devices->backend()->createAggregate(late));
    devices->continueSessionManager();
    EXPECT_TRUE(m->confirmRestore());
    EXPECT_EQ(devices->aggregateUids(), QStringList());
    EXPECT_FALSE(stateSaved());
    EXPECT_EQ(devices->defaultOutputUid(), QStringLiteral("speakers"));
    EXPECT_EQ(devices->defaultInputUid(), QStringLiteral("mic"));
}

}
