#include "LogLines.h"
#include "speech/audio/PXAudioDeviceManager.h"
#include "speech/audio/RoutingStateFile.h"
#include "speech/audio/fake/FakeAudioDevices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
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

TEST_F(Routing, WhenNoLoopbackCanBeMadeNothingChangesAndTheUserIsTold)
{
    devices->removeDevice(QStringLiteral("CorvelOutput"));
    devices->loopbackCreationFails = true;
    auto m = manager();
    devices->calls.clear();
    const auto result = m->switchToSystemCapture();
    EXPECT_EQ(result, PXAudioDeviceManager::RoutingResult::noLoopback);
    EXPECT_EQ(devices->calls, QStringList { QStringLiteral("createLoopback:CorvelOutput") });
    EXPECT_TRUE(devices->aggregateUids().isEmpty());
    EXPECT_EQ(devices->defaultOutputUid(), QStringLiteral("speakers"));
    EXPECT_EQ(devices->defaultInputUid(), QStringLiteral("mic"));
    EXPECT_FALSE(m->isSwitched());
    EXPECT_TRUE(PXAudioDeviceManager::messageFor(result).contains(QStringLiteral("CorvelOutput 2ch")));
}

// Without a loopback the switch makes one, and the restore removes it; a
// loopback the user made (the fixture's) stays.
TEST_F(Routing, TheLoopbackIsMadeOnDemandAndOnlyThatOneIsRemoved)
{
    struct Case {
        const char* name;
        bool usersOwn;
    };
    for (const Case& c : { Case { "made by the program", false }, Case { "made by the user", true } }) {
        SCOPED_TRACE(c.name);
        auto fresh = FakeAudioDevices::create();
        fresh->addOutput(QStringLiteral("speakers"), QStringLiteral("Speakers"));
        fresh->addInput(QStringLiteral("mic"), QStringLiteral("Microphone"));
        if (c.usersOwn)
            fresh->addOutput(QStringLiteral("my-loopback"), QStringLiteral("CorvelOutput 2ch"));
        PXAudioDeviceManager m(fresh->backend());
        ASSERT_EQ(m.switchToSystemCapture(), PXAudioDeviceManager::RoutingResult::switched);
        EXPECT_EQ(fresh->calls.contains(QStringLiteral("createLoopback:CorvelOutput")), !c.usersOwn);
        const QString loopback = c.usersOwn ? QStringLiteral("my-loopback") : QStringLiteral("CorvelOutput");
        EXPECT_EQ(fresh->defaultInputUid(), loopback + QStringLiteral(".monitor"));
        EXPECT_EQ(fresh->subdevicesOf(QStringLiteral("PX-Multi-Output_UID")),
            (QStringList { loopback, QStringLiteral("speakers") }));
        m.restoreAudioDevices();
        QStringList outputs;
        for (const AudioDevice& device : fresh->backend()->outputDevices())
            outputs << device.uid;
        EXPECT_EQ(outputs, c.usersOwn ? (QStringList { "speakers", "my-loopback" }) : QStringList { "speakers" });
        EXPECT_EQ(fresh->defaultOutputUid(), QStringLiteral("speakers"));
        EXPECT_EQ(fresh->defaultInputUid(), QStringLiteral("mic"));
        EXPECT_FALSE(fresh->removedABusyOutput);
    }
}

// Another program plays into the aggregate while the session stops: the
// defaults go back and its sound moves to the user's output before the
// aggregate is removed, so the server never loses a busy output.
TEST_F(Routing, TheRestoreMovesTheDefaultsAndStreamsBeforeRemovingTheAggregate)
{
    auto m = manager();
    m->switchToSystemCapture();
    devices->addStream(QStringLiteral("PX-Multi-Output_UID"));
    devices->calls.clear();
    m->restoreAudioDevices();
    EXPECT_FALSE(devices->removedABusyOutput);
    EXPECT_EQ(devices->streamOutputs(), QStringList { QStringLiteral("speakers") });
    const qsizetype setOutput = devices->calls.indexOf(QStringLiteral("setDefaultOutput:speakers"));
    const qsizetype moved = devices->calls.indexOf(QStringLiteral("move:PX-Multi-Output_UID>speakers"));
    const qsizetype destroyed = devices->calls.indexOf(QStringLiteral("destroy:PX-Multi-Output_UID"));
    ASSERT_GE(setOutput, 0) << devices->calls.join(u' ').toStdString();
    EXPECT_LT(setOutput, destroyed);
    EXPECT_LT(moved, destroyed);
    EXPECT_GE(moved, 0);
}

TEST_F(Routing, AvailabilityIsToldWithoutChangingAnything)
{
    auto m = manager();
    devices->calls.clear();
    EXPECT_EQ(m->systemCaptureAvailability(), PXAudioDeviceManager::RoutingResult::switched);
    // A missing loopback is made by the switch.
    devices->removeDevice(QStringLiteral("CorvelOutput"));
    EXPECT_EQ(m->systemCaptureAvailability(), PXAudioDeviceManager::RoutingResult::switched);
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

// A machine with no loopback of the user's, and a state file: the program
// is killed while switched, and the next start repairs the routing.
class Recovery : public ::testing::Test {
protected:
    Recovery()
    {
        devices->addOutput(QStringLiteral("speakers"), QStringLiteral("Speakers"));
        devices->addOutput(QStringLiteral("headset"), QStringLiteral("Headset"));
        devices->addInput(QStringLiteral("mic"), QStringLiteral("Microphone"));
        devices->addInput(QStringLiteral("usb-mic"), QStringLiteral("USB microphone"));
        devices->setDefaultOutputUid(QStringLiteral("headset"));
        devices->setDefaultInputUid(QStringLiteral("usb-mic"));
    }
    std::unique_ptr<PXAudioDeviceManager> start()
    {
        return std::make_unique<PXAudioDeviceManager>(devices->backend(), path);
    }
    // A run that switched and then died: nothing restored.
    void killedWhileSwitched()
    {
        auto m = start();
        ASSERT_EQ(m->switchToSystemCapture(), PXAudioDeviceManager::RoutingResult::switched);
        devices->addStream(QStringLiteral("PX-Multi-Output_UID"));
        ASSERT_TRUE(QFile::exists(ownPath()));
    }
    // The state file of the fake server as it names itself.
    QString ownPath() const { return RoutingStateFile::pathFor(path, devices->serverIdentity); }
    bool defaultsAre(const QString& output, const QString& input) const
    {
        return devices->defaultOutputUid() == output && devices->defaultInputUid() == input;
    }
    QStringList outputs()
    {
        QStringList list;
        for (const AudioDevice& device : devices->backend()->outputDevices())
            list << device.uid;
        return list;
    }
    std::shared_ptr<FakeAudioDevices> devices = FakeAudioDevices::create();
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("state/corvel/audio-routing.json"));
    LogLines log;
};

TEST_F(Recovery, TheNextStartPutsTheDefaultsBackAndRemovesWhatTheProgramMade)
{
    killedWhileSwitched();
    ASSERT_EQ(devices->defaultOutputUid(), QStringLiteral("PX-Multi-Output_UID"));
    auto m = start();
    EXPECT_EQ(devices->defaultOutputUid(), QStringLiteral("headset"));
    EXPECT_EQ(devices->defaultInputUid(), QStringLiteral("usb-mic"));
    EXPECT_EQ(outputs(), (QStringList { QStringLiteral("speakers"), QStringLiteral("headset") }));
    EXPECT_EQ(devices->streamOutputs(), QStringList { QStringLiteral("headset") });
    EXPECT_FALSE(devices->removedABusyOutput);
    EXPECT_FALSE(QFile::exists(path));
    // What it remembers is the user's, so its own sessions restore right.
    ASSERT_TRUE(m->currentOutputdevice());
    EXPECT_EQ(m->currentOutputdevice()->uid, QStringLiteral("headset"));
    ASSERT_TRUE(m->currentInputdevice());
    EXPECT_EQ(m->currentInputdevice()->uid, QStringLiteral("usb-mic"));
}

// A run whose restore was never seen left its file; what happened since
// decides what the next start does. A default that is one of the user's
// devices stays, whether the saved one came back or the user chose another;
// only the program's devices go. Where the saved device is gone, the one in
// use is asked for, so that the server no longer keeps the program's device
// as the configured default.
TEST_F(Recovery, ALaterStartKeepsTheUsersDevicesAndTakesOutOnlyTheRouting)
{
    struct Case {
        const char* name;
        // What the server holds when the next start comes.
        bool routingLeft;
        QString output;
        QString input;
        // The saved devices were unplugged meanwhile.
        bool savedGone;
        // Asked of the server, and the defaults in use and configured after.
        QStringList asks;
        QString endOutput;
        QString endInput;
    };
    const QString speakers = QStringLiteral("speakers");
    const QString headset = QStringLiteral("headset");
    const QString mic = QStringLiteral("mic");
    const QString usbMic = QStringLiteral("usb-mic");
    for (const Case& c : {
             Case { "the defaults came back, the routing stayed", true, headset, usbMic, false, {}, headset, usbMic },
             Case { "the defaults came back, the routing went", false, headset, usbMic, false, {}, headset, usbMic },
             Case { "the user chose another output since", true, speakers, usbMic, false, {}, speakers, usbMic },
             Case { "the user chose other devices, the routing went", false, speakers, mic, false, {}, speakers, mic },
             Case { "the saved devices went, the server's stand-ins in use", false, speakers,
                 QStringLiteral("speakers.monitor"), true,
                 { "setDefaultOutput:speakers", "setDefaultInput:speakers.monitor" }, speakers,
                 QStringLiteral("speakers.monitor") },
         }) {
        SCOPED_TRACE(c.name);
        devices = FakeAudioDevices::create();
        devices->serverIdentity = QStringLiteral("host|/run/user/1000/pulse/native");
        devices->addOutput(speakers, QStringLiteral("Speakers"));
        devices->addOutput(headset, QStringLiteral("Headset"));
        devices->addInput(mic, QStringLiteral("Microphone"));
        devices->addInput(usbMic, QStringLiteral("USB microphone"));
        devices->setDefaultOutputUid(headset);
        devices->setDefaultInputUid(usbMic);
        killedWhileSwitched();
        if (!c.routingLeft) {
            // Removed without the defaults being asked back (the session
            // manager still keeps the routing as configured).
            devices->removeDevice(QStringLiteral("PX-Multi-Output_UID"));
            devices->removeDevice(QStringLiteral("CorvelOutput"));
        }
        if (c.savedGone) {
            devices->removeDevice(headset);
            devices->removeDevice(usbMic);
        }
        if (!c.savedGone) {
            devices->setDefaultOutputUid(c.output);
            devices->setDefaultInputUid(c.input);
        }
        ASSERT_EQ(devices->defaultOutputUid(), c.output);
        ASSERT_EQ(devices->defaultInputUid(), c.input);
        devices->calls.clear();
        auto m = start();
        QStringList asks = devices->calls.filter(QStringLiteral("setDefault"));
        asks.removeDuplicates();
        EXPECT_EQ(asks, c.asks);
        EXPECT_TRUE(defaultsAre(c.endOutput, c.endInput));
        EXPECT_EQ(devices->configuredOutputUid(), c.endOutput);
        EXPECT_EQ(devices->configuredInputUid(), c.endInput);
        EXPECT_FALSE(outputs().contains(QStringLiteral("PX-Multi-Output_UID")));
        EXPECT_FALSE(outputs().contains(QStringLiteral("CorvelOutput")));
        EXPECT_FALSE(devices->removedABusyOutput);
        EXPECT_FALSE(QFile::exists(ownPath()));
        EXPECT_FALSE(m->restorePending());
    }
}

// Headset and headset microphone are the user's defaults and are unplugged
// during a session: the restore cannot give them back, and leaves neither
// default, in use or configured, on a device the program made. The output
// goes to another of the user's, the input to the one the server falls
// back to once the loopback went; with the session manager stalled across
// the restore, the same once it goes on.
TEST_F(Recovery, WhenTheUsersDevicesWentNoDefaultIsLeftOnTheProgramsDevices)
{
    for (const bool stalled : { false, true }) {
        SCOPED_TRACE(stalled ? "session manager stalled" : "session manager running");
        devices = FakeAudioDevices::create();
        devices->serverIdentity = QStringLiteral("host|/run/user/1000/pulse/native");
        devices->addOutput(QStringLiteral("speakers"), QStringLiteral("Speakers"));
        devices->addInput(QStringLiteral("mic"), QStringLiteral("Microphone"));
        devices->addOutput(QStringLiteral("UsbOut"), QStringLiteral("USB headset"));
        devices->addInput(QStringLiteral("UsbMic"), QStringLiteral("USB headset microphone"));
        devices->setDefaultOutputUid(QStringLiteral("UsbOut"));
        devices->setDefaultInputUid(QStringLiteral("UsbMic"));
        auto m = start();
        m->setSettleTime(50);
        ASSERT_EQ(m->switchToSystemCapture(), PXAudioDeviceManager::RoutingResult::switched);
        devices->removeDevice(QStringLiteral("UsbOut"));
        devices->removeDevice(QStringLiteral("UsbMic"));
        if (stalled)
            devices->stallSessionManager();
        m->restoreAudioDevices();
        if (stalled) {
            EXPECT_TRUE(m->restorePending());
            devices->continueSessionManager();
            EXPECT_TRUE(m->confirmRestore());
        }
        for (const QString& uid : { devices->defaultOutputUid(), devices->configuredOutputUid(),
                 devices->defaultInputUid(), devices->configuredInputUid() }) {
            EXPECT_FALSE(uid.isEmpty());
            EXPECT_FALSE(uid.startsWith(QStringLiteral("PX-Multi-Output_UID")) || uid.startsWith("CorvelOutput"))
                << uid.toStdString();
        }
        EXPECT_EQ(devices->configuredOutputUid(), devices->defaultOutputUid());
        EXPECT_EQ(devices->configuredInputUid(), devices->defaultInputUid());
        EXPECT_FALSE(QFile::exists(ownPath()));
    }
}

// Without the file (removed, or never written by an older build) the start
// still never takes the leftover routing for the user's choice.
TEST_F(Recovery, TheProgramsOwnRoutingIsNeverRememberedAsTheUsers)
{
    killedWhileSwitched();
    QFile::remove(path);
    auto m = start();
    EXPECT_FALSE(m->currentOutputdevice());
    EXPECT_FALSE(m->currentInputdevice());
    m->restoreAudioDevices();
    EXPECT_FALSE(outputs().contains(QStringLiteral("PX-Multi-Output_UID")));
    EXPECT_NE(devices->defaultInputUid(), QStringLiteral("CorvelOutput.monitor"));
    EXPECT_FALSE(devices->removedABusyOutput);
}

// A damaged file, or one naming devices that are gone, still leads to the
// leftovers being removed and the file going away.
TEST_F(Recovery, ADamagedOrStaleFileStillRemovesTheLeftovers)
{
    struct Case {
        const char* name;
        QByteArray content;
    };
    for (const Case& c :
        { Case { "not json", "\x01\x02 nothing" }, Case { "wrong types", R"({"output":3,"input":[]})" },
            Case { "gone devices", R"({"output":"unplugged","input":"unplugged-mic"})" }, Case { "empty", "" } }) {
        SCOPED_TRACE(c.name);
        killedWhileSwitched();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        auto m = start();
        EXPECT_EQ(outputs(), (QStringList { QStringLiteral("speakers"), QStringLiteral("headset") }));
        EXPECT_FALSE(devices->removedABusyOutput);
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_NE(devices->defaultInputUid(), QStringLiteral("CorvelOutput.monitor"));
        devices->setDefaultOutputUid(QStringLiteral("headset"));
        devices->setDefaultInputUid(QStringLiteral("usb-mic"));
    }
}

TEST_F(Recovery, ANormalStopLeavesNoFileAndTheFileIsTheOwnersAlone)
{
    auto m = start();
    m->switchToSystemCapture();
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_FALSE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    m->restoreAudioDevices();
    EXPECT_FALSE(QFile::exists(path));
}

// The user's desktop sessions have sound servers of their own and share the
// state folder: a start acts only on the state of the server it is
// connected to, and its own run's leftovers are still repaired.
TEST_F(Recovery, AStartActsOnlyOnTheStateOfItsOwnServer)
{
    devices->serverIdentity = QStringLiteral("vm|/run/user/1000/pulse/native");
    const QString other = QStringLiteral("vm|/run/user/1000/session-2/pulse/native");
    const QString otherPath = RoutingStateFile::pathFor(path, other);
    ASSERT_NE(otherPath, ownPath());
    {
        // A run on the other server was killed while switched.
        RoutingStateFile left(path, other);
        ASSERT_TRUE(left.save({ QStringLiteral("speakers"), QStringLiteral("mic") }));
    }
    start();
    EXPECT_TRUE(defaultsAre(QStringLiteral("headset"), QStringLiteral("usb-mic")));
    EXPECT_EQ(devices->calls, QStringList());
    EXPECT_TRUE(QFile::exists(otherPath));

    killedWhileSwitched();
    start();
    EXPECT_TRUE(defaultsAre(QStringLiteral("headset"), QStringLiteral("usb-mic")));
    EXPECT_EQ(outputs(), (QStringList { QStringLiteral("speakers"), QStringLiteral("headset") }));
    EXPECT_FALSE(QFile::exists(ownPath()));
    EXPECT_TRUE(QFile::exists(otherPath));
    EXPECT_EQ(RoutingStateFile(path, other).load()->output, QStringLiteral("speakers"));
    // A file of another server is not read as this one's.
    QFile::copy(otherPath, ownPath());
    EXPECT_FALSE(RoutingStateFile(path, devices->serverIdentity).load());
}

// A file that names no server (written by an older build) may hold another
// server's defaults: a start acts on it only when the program's routing is
// left on its own server.
TEST_F(Recovery, AFileThatNamesNoServerIsActedOnOnlyWhereTheRoutingWasLeft)
{
    devices->serverIdentity = QStringLiteral("vm|/run/user/1000/pulse/native");
    QFile file(path);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"output":"speakers","input":"mic"})");
    file.close();

    start();
    EXPECT_TRUE(defaultsAre(QStringLiteral("headset"), QStringLiteral("usb-mic")));
    EXPECT_EQ(devices->calls, QStringList());
    EXPECT_TRUE(QFile::exists(path));

    // The routing is left on this server without a file of its own.
    killedWhileSwitched();
    QFile::remove(ownPath());
    start();
    EXPECT_TRUE(defaultsAre(QStringLiteral("speakers"), QStringLiteral("mic")));
    EXPECT_EQ(outputs(), (QStringList { QStringLiteral("speakers"), QStringLiteral("headset") }));
    EXPECT_FALSE(devices->removedABusyOutput);
    EXPECT_FALSE(QFile::exists(path));
}

// With one file per server, a session on one server is no reason to refuse
// one on another.
TEST_F(Recovery, ASwitchOnAnotherServerIsNotRefused)
{
    devices->serverIdentity = QStringLiteral("vm|/run/user/1000/pulse/native");
    auto first = start();
    ASSERT_EQ(first->switchToSystemCapture(), PXAudioDeviceManager::RoutingResult::switched);
    // The other session's server, with the same state folder.
    auto elsewhere = FakeAudioDevices::create();
    elsewhere->addOutput(QStringLiteral("speakers"), QStringLiteral("Speakers"));
    elsewhere->addInput(QStringLiteral("mic"), QStringLiteral("Microphone"));
    elsewhere->setDefaultOutputUid(QStringLiteral("speakers"));
    elsewhere->setDefaultInputUid(QStringLiteral("mic"));
    elsewhere->serverIdentity = QStringLiteral("vm|/run/user/1000/session-2/pulse/native");
    PXAudioDeviceManager second(elsewhere->backend(), path);
    EXPECT_EQ(second.systemCaptureAvailability(), PXAudioDeviceManager::RoutingResult::switched);
    ASSERT_EQ(second.switchToSystemCapture(), PXAudioDeviceManager::RoutingResult::switched);
    EXPECT_EQ(elsewhere->defaultOutputUid(), QStringLiteral("PX-Multi-Output_UID"));
    second.restoreAudioDevices();
    EXPECT_EQ(elsewhere->defaultOutputUid(), QStringLiteral("speakers"));
    // The first server's session is untouched and ends as usual.
    EXPECT_EQ(devices->defaultOutputUid(), QStringLiteral("PX-Multi-Output_UID"));
    EXPECT_TRUE(QFile::exists(ownPath()));
    first->restoreAudioDevices();
    EXPECT_TRUE(defaultsAre(QStringLiteral("headset"), QStringLiteral("usb-mic")));
    EXPECT_FALSE(QFile::exists(ownPath()));
}
}
