#include "LogLines.h"
#include "speech/PXAudioDeviceManager.h"
#include "speech/audio/FakeAudioDevices.h"

#include <gtest/gtest.h>

namespace {

// A machine with speakers, a microphone and the loopback device installed.
class Routing : public ::testing::Test {
protected:
    Routing()
    {
        devices->addOutput(QStringLiteral("speakers"), QStringLiteral("Speakers"));
        devices->addInput(QStringLiteral("mic"), QStringLiteral("Microphone"), QStringLiteral("internal"));
        devices->addOutput(QStringLiteral("CorvelOutput"), QStringLiteral("CorvelOutput 2ch"));
        devices->setDefaultOutputUid(QStringLiteral("speakers"));
        devices->setDefaultInputUid(QStringLiteral("mic"));
    }
    std::unique_ptr<PXAudioDeviceManager> manager()
    {
        return std::make_unique<PXAudioDeviceManager>(devices->backend());
    }
    std::shared_ptr<FakeAudioDevices> devices = FakeAudioDevices::create();
    LogLines log;
};

TEST_F(Routing, SwitchRoutesTheLoopbackInAndTheAggregateOut)
{
    auto m = manager();
    EXPECT_EQ(m->switchToSystemCapture(), PXAudioDeviceManager::RoutingResult::switched);
    EXPECT_EQ(devices->aggregateUids(), QStringList { QStringLiteral("PX-Multi-Output_UID") });
    EXPECT_EQ(devices->subdevicesOf(QStringLiteral("PX-Multi-Output_UID")),
        (QStringList { QStringLiteral("CorvelOutput"), QStringLiteral("speakers") }));
    EXPECT_EQ(devices->defaultOutputUid(), QStringLiteral("PX-Multi-Output_UID"));
    EXPECT_EQ(devices->defaultInputUid(), QStringLiteral("CorvelOutput.monitor"));
    EXPECT_TRUE(log.contains(QStringLiteral("default output")));
    EXPECT_TRUE(m->isSwitched());
}

TEST_F(Routing, RestoreRemovesOnlyOurAggregateAndPutsTheDefaultsBack)
{
    // The user's own aggregate device.
    auto other = devices->backend();
    AggregateDescription mine { QStringLiteral("Mine too"), QStringLiteral("users-aggregate"),
        { QStringLiteral("speakers") }, QStringLiteral("speakers"), true };
    ASSERT_TRUE(other->createAggregate(mine));
    auto m = manager();
    m->switchToSystemCapture();
    m->restoreAudioDevices();
    EXPECT_EQ(devices->aggregateUids(), QStringList { QStringLiteral("users-aggregate") });
    EXPECT_EQ(devices->defaultOutputUid(), QStringLiteral("speakers"));
    EXPECT_EQ(devices->defaultInputUid(), QStringLiteral("mic"));
    EXPECT_FALSE(m->isSwitched());
}

// Switching twice creates the aggregate once, and the restore still gives
// back the user's devices, not the routing of the first switch.
TEST_F(Routing, SwitchingTwiceReusesTheAggregateAndRestoresTheUsersDefaults)
{
    auto m = manager();
    m->switchToSystemCapture();
    m->switchToSystemCapture();
    EXPECT_EQ(devices->aggregatesCreated, 1);
    m->restoreAudioDevices();
    EXPECT_TRUE(devices->aggregateUids().isEmpty());
    EXPECT_EQ(devices->defaultOutputUid(), QStringLiteral("speakers"));
    EXPECT_EQ(devices->defaultInputUid(), QStringLiteral("mic"));
}

// A restore without a switch (the start of a microphone session) puts back
// the defaults remembered at first use.
TEST_F(Routing, RestoreWithoutASwitchResetsTheRememberedDefaults)
{
    auto m = manager();
    devices->addOutput(QStringLiteral("headset"), QStringLiteral("Headset"));
    devices->setDefaultOutputUid(QStringLiteral("headset"));
    devices->calls.clear();
    m->restoreAudioDevices();
    EXPECT_EQ(devices->defaultOutputUid(), QStringLiteral("speakers"));
    EXPECT_EQ(devices->aggregatesDestroyed, 0);
    EXPECT_EQ(devices->calls, QStringList { QStringLiteral("setDefaultOutput:speakers") });
}

TEST_F(Routing, WithoutTheLoopbackNothingChangesAndTheUserIsTold)
{
    devices->removeDevice(QStringLiteral("CorvelOutput"));
    auto m = manager();
    devices->calls.clear();
    const auto result = m->switchToSystemCapture();
    EXPECT_EQ(result, PXAudioDeviceManager::RoutingResult::noLoopback);
    EXPECT_TRUE(devices->calls.isEmpty());
    EXPECT_TRUE(devices->aggregateUids().isEmpty());
    EXPECT_EQ(devices->defaultOutputUid(), QStringLiteral("speakers"));
    EXPECT_EQ(devices->defaultInputUid(), QStringLiteral("mic"));
    EXPECT_FALSE(m->isSwitched());
    EXPECT_TRUE(PXAudioDeviceManager::messageFor(result).contains(QStringLiteral("CorvelOutput 2ch")));
}

TEST_F(Routing, AvailabilityIsToldWithoutChangingAnything)
{
    auto m = manager();
    devices->calls.clear();
    EXPECT_EQ(m->systemCaptureAvailability(), PXAudioDeviceManager::RoutingResult::switched);
    devices->removeDevice(QStringLiteral("CorvelOutput"));
    EXPECT_EQ(m->systemCaptureAvailability(), PXAudioDeviceManager::RoutingResult::noLoopback);
    devices->serverAnswers = false;
    EXPECT_EQ(m->systemCaptureAvailability(), PXAudioDeviceManager::RoutingResult::noSoundServer);
    EXPECT_TRUE(devices->calls.isEmpty());
    EXPECT_TRUE(devices->aggregateUids().isEmpty());
}

TEST_F(Routing, WithoutASoundServerNothingIsTouched)
{
    devices->serverAnswers = false;
    auto m = manager();
    EXPECT_FALSE(m->soundServerAnswered());
    const auto result = m->switchToSystemCapture();
    EXPECT_EQ(result, PXAudioDeviceManager::RoutingResult::noSoundServer);
    EXPECT_FALSE(PXAudioDeviceManager::messageFor(result).isEmpty());
    m->restoreAudioDevices();
    EXPECT_TRUE(devices->calls.isEmpty());
}

TEST_F(Routing, AFailedAggregateStillCapturesTheLoopback)
{
    devices->aggregateCreationFails = true;
    auto m = manager();
    EXPECT_EQ(m->switchToSystemCapture(), PXAudioDeviceManager::RoutingResult::switched);
    EXPECT_EQ(devices->defaultInputUid(), QStringLiteral("CorvelOutput.monitor"));
    EXPECT_EQ(devices->defaultOutputUid(), QStringLiteral("speakers"));
}

TEST_F(Routing, TheBuiltInMicrophoneEndsAsTheInput)
{
    devices->addInput(QStringLiteral("BuiltInMicrophoneDevice"), QStringLiteral("Built-in"));
    auto m = manager();
    m->switchToSystemCapture();
    m->restoreAudioDevices();
    EXPECT_EQ(devices->defaultInputUid(), QStringLiteral("BuiltInMicrophoneDevice"));
}

// A run that ended while switched left the loopback's monitor as the input:
// the next restore does not keep capturing it for a microphone session.
TEST_F(Routing, ALeftOverLoopbackInputGivesWayToAMicrophone)
{
    devices->addInput(QStringLiteral("usb-mic"), QStringLiteral("USB"));
    devices->setDefaultInputUid(QStringLiteral("CorvelOutput.monitor"));
    auto m = manager();
    m->restoreAudioDevices();
    EXPECT_EQ(devices->defaultInputUid(), QStringLiteral("mic"));
}

TEST_F(Routing, AMonitorTheUserChoseIsKept)
{
    devices->setDefaultInputUid(QStringLiteral("speakers.monitor"));
    auto m = manager();
    m->restoreAudioDevices();
    EXPECT_EQ(devices->defaultInputUid(), QStringLiteral("speakers.monitor"));
}

TEST_F(Routing, ToSettingAudioSwitchesOnlyForSystemSound)
{
    struct Case {
        bool flag;
        bool isMicRelay;
        bool switched;
    };
    for (const Case& c : { Case { true, false, true }, Case { true, true, false }, Case { false, false, false },
             Case { false, true, false } }) {
        auto m = manager();
        m->toSettingAudio(c.flag, c.isMicRelay);
        EXPECT_EQ(m->isSwitched(), c.switched) << c.flag << c.isMicRelay;
        EXPECT_EQ(devices->defaultOutputUid() == QStringLiteral("PX-Multi-Output_UID"), c.switched);
        m->restoreAudioDevices();
    }
}

}
