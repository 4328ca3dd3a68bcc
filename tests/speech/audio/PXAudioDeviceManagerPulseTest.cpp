#include "platform/core/TerminationSignals.h"
#include "speech/audio/PXAudioDeviceManager.h"
#include "speech/audio/PulseDeviceBackend.h"
#include "speech/audio/QuitGuard.h"
#include "speech/audio/RoutingStateFile.h"
#include "support/PulseTestTools.h"
#include "support/SecondSoundServer.h"
#include "support/SignalProcess.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <future>
#include <gtest/gtest.h>

namespace {

using namespace PulseTestTools;

// Generous: the machine may be busy with other builds and tests.
constexpr int kDeadlineMs = 60000;

struct ServerState {
    QString sink;
    QString source;
    QStringList modules;
    static ServerState read() { return { defaultSink(), defaultSource(), PulseTestTools::modules() }; }
    static ServerState readOn(const SecondSoundServer& server)
    {
        return { server.defaultSink(), server.defaultSource(), server.modules() };
    }
    bool operator==(const ServerState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ServerState& state)
{
    return out << state.sink.toStdString() << " / " << state.source.toStdString() << " / "
               << state.modules.join(QStringLiteral(" | ")).toStdString();
}

// The null-sink modules whose sink has this name.
QStringList nullSinkModules(const QStringList& modules, const QString& sinkName)
{
    QStringList found;
    for (const QString& module : modules) {
        if (module.startsWith(QStringLiteral("module-null-sink\t"))
            && PulseDeviceBackend::moduleArgument(module.section(QLatin1Char('\t'), 1), QStringLiteral("sink_name"))
                == sinkName)
            found << module;
    }
    return found;
}

// How many playback streams play to the sink of this name.
int streamsOn(const QString& sinkName)
{
    QString index;
    for (const QString& line : pactl({ QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks") })
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.section(QLatin1Char('\t'), 1, 1) == sinkName)
            index = line.section(QLatin1Char('\t'), 0, 0);
    }
    int count = 0;
    for (const QString& line : pactl({ QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs") })
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!index.isEmpty() && line.section(QLatin1Char('\t'), 1, 1) == index)
            ++count;
    }
    return count;
}

int combineModulesNamed(const QStringList& modules, const QString& sinkName)
{
    int count = 0;
    for (const QString& module : modules) {
        if (module.startsWith(QStringLiteral("module-combine-sink\t"))
            && PulseDeviceBackend::moduleArgument(module.section(QLatin1Char('\t'), 1), QStringLiteral("sink_name"))
                == sinkName)
            ++count;
    }
    return count;
}

class Audio_Routing : public ::testing::Test {
protected:
    PulseDefaultsKeeper keep;
    std::unique_ptr<PXAudioDeviceManager> manager()
    {
        return std::make_unique<PXAudioDeviceManager>(std::make_unique<PulseDeviceBackend>());
    }
};

// The test server has no loopback: the switch makes it, and the restore
// removes it with the aggregate.
TEST_F(Audio_Routing, SwitchAndRestoreOnTheSoundServer)
{
    const ServerState before = ServerState::read();
    ASSERT_EQ(before.sink, QStringLiteral("speakers"));
    ASSERT_EQ(nullSinkModules(before.modules, QStringLiteral("CorvelOutput")), QStringList())
        << "the test server is expected without a loopback";
    auto m = manager();
    ASSERT_EQ(m->switchToSystemCapture(), PXAudioDeviceManager::RoutingResult::switched);

    const ServerState during = ServerState::read();
    EXPECT_EQ(during.sink, QStringLiteral("PX-Multi-Output_UID"));
    EXPECT_EQ(during.source, QStringLiteral("CorvelOutput.monitor"));
    EXPECT_EQ(during.modules.size(), before.modules.size() + 2);
    const QStringList loopback = nullSinkModules(during.modules, QStringLiteral("CorvelOutput"));
    ASSERT_EQ(loopback.size(), 1);
    EXPECT_TRUE(loopback.first().contains(QStringLiteral("device.description=\"CorvelOutput 2ch\"")))
        << loopback.first().toStdString();
    QString args;
    for (const QString& module : during.modules) {
        if (module.startsWith(QStringLiteral("module-combine-sink\t")))
            args = module.section(QLatin1Char('\t'), 1);
    }
    EXPECT_EQ(
        PulseDeviceBackend::moduleArgument(args, QStringLiteral("sink_name")), QStringLiteral("PX-Multi-Output_UID"));
    const QString subdevices = PulseDeviceBackend::moduleArgument(args, QStringLiteral("slaves"))
        + PulseDeviceBackend::moduleArgument(args, QStringLiteral("sinks"));
    EXPECT_EQ(subdevices, QStringLiteral("CorvelOutput,speakers"));
    const QString sinks = pactl({ QStringLiteral("list"), QStringLiteral("sinks") });
    EXPECT_TRUE(sinks.contains(QStringLiteral("PX Multi-Output")));
    EXPECT_TRUE(sinks.contains(QStringLiteral("CorvelOutput 2ch")));

    m->restoreAudioDevices();
    EXPECT_EQ(ServerState::read(), before);
}

// A loopback the user made stays through a session, and is the one used.
TEST_F(Audio_Routing, TheUsersOwnLoopbackIsUsedAndKept)
{
    const int mine = loadModule(QStringLiteral("module-null-sink"),
        { QStringLiteral("sink_name=users_loopback"),
            QStringLiteral("sink_properties='device.description=\"CorvelOutput 2ch\"'") });
    ASSERT_GE(mine, 0);
    const ServerState before = ServerState::read();
    auto m = manager();
    ASSERT_EQ(m->switchToSystemCapture(), PXAudioDeviceManager::RoutingResult::switched);
    EXPECT_EQ(defaultSource(), QStringLiteral("users_loopback.monitor"));
    EXPECT_EQ(ServerState::read().modules.size(), before.modules.size() + 1);
    m->restoreAudioDevices();
    EXPECT_EQ(ServerState::read(), before);
    unloadModule(mine);
}

// Another program plays into the aggregate when the session stops: the
// server stays up, the program's sound goes on on the user's output, and
// the defaults and modules are as before.
TEST_F(Audio_Routing, StoppingWhileAnotherProgramPlaysKeepsTheServerUp)
{
    const ServerState before = ServerState::read();
    auto m = manager();
    ASSERT_EQ(m->switchToSystemCapture(), PXAudioDeviceManager::RoutingResult::switched);
    QProcess player;
    player.setStandardInputFile(QStringLiteral("/dev/zero"));
    player.start(QStringLiteral("pacat"),
        { QStringLiteral("--playback"), QStringLiteral("--device=PX-Multi-Output_UID"),
            QStringLiteral("--format=s16le"), QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"),
            QStringLiteral("--raw") });
    ASSERT_TRUE(player.waitForStarted(5000));
    ASSERT_TRUE(TestEnv::waitFor([] { return streamsOn(QStringLiteral("PX-Multi-Output_UID")) == 1; }, kDeadlineMs));

    m->restoreAudioDevices();
    bool answers = false;
    pactl({ QStringLiteral("info") }, &answers);
    EXPECT_TRUE(answers) << "the sound server went down";
    EXPECT_EQ(ServerState::read(), before);
    EXPECT_TRUE(TestEnv::waitFor([] { return streamsOn(QStringLiteral("speakers")) == 1; }, kDeadlineMs));
    EXPECT_EQ(player.state(), QProcess::Running) << "the other program's stream died";
    player.kill();
    player.waitForFinished(5000);
}

// A manager made on another thread holds the defaults of the moment it was
// made, like one made on the caller's thread.
TEST_F(Audio_Routing, AManagerMadeOnAnotherThreadKeepsTheDefaults)
{
    const ServerState before = ServerState::read();
    std::unique_ptr<PXAudioDeviceManager> m = std::async(std::launch::async, [this] { return manager(); }).get();
    EXPECT_TRUE(m->soundServerAnswered());
    ASSERT_TRUE(m->currentOutputdevice());
    ASSERT_TRUE(m->currentInputdevice());
    EXPECT_EQ(m->currentOutputdevice()->uid, before.sink);
    EXPECT_EQ(m->currentInputdevice()->uid, before.source);
}

TEST_F(Audio_Routing, RestoreWithNothingSwitchedChangesNothing)
{
    const ServerState before = ServerState::read();
    auto m = manager();
    m->restoreAudioDevices();
    EXPECT_EQ(ServerState::read(), before);
}

TEST_F(Audio_Routing, RestoreWithoutASwitchGivesBackTheRememberedOutput)
{
    const ServerState before = ServerState::read();
    auto m = manager();
    setDefaultSink(QStringLiteral("CorvelOutput"));
    m->restoreAudioDevices();
    EXPECT_EQ(ServerState::read(), before);
}

TEST_F(Audio_Routing, SwitchingTwiceLoadsOneAggregateAndRestoresTheOriginal)
{
    const ServerState before = ServerState::read();
    auto m = manager();
    m->switchToSystemCapture();
    m->switchToSystemCapture();
    EXPECT_EQ(combineModulesNamed(modules(), QStringLiteral("PX-Multi-Output_UID")), 1);
    m->restoreAudioDevices();
    EXPECT_EQ(ServerState::read(), before);
}

TEST_F(Audio_Routing, TheUsersOwnCombineSinkSurvivesARestore)
{
    const int mine = loadModule(QStringLiteral("module-combine-sink"),
        { QStringLiteral("sink_name=users_combined"), QStringLiteral("slaves=speakers") });
    ASSERT_GE(mine, 0);
    const ServerState before = ServerState::read();
    auto m = manager();
    m->switchToSystemCapture();
    m->restoreAudioDevices();
    EXPECT_EQ(ServerState::read(), before);
    EXPECT_EQ(combineModulesNamed(modules(), QStringLiteral("users_combined")), 1);
    unloadModule(mine);
}

TEST_F(Audio_Routing, TheBuiltInMicrophoneBecomesTheInput)
{
    // A virtual source (not a monitor) under the built-in microphone's name.
    const int mic = loadModule(QStringLiteral("module-remap-source"),
        { QStringLiteral("master=speakers.monitor"), QStringLiteral("source_name=BuiltInMicrophoneDevice") });
    ASSERT_GE(mic, 0);
    auto m = manager();
    m->switchToSystemCapture();
    m->restoreAudioDevices();
    EXPECT_EQ(defaultSource(), QStringLiteral("BuiltInMicrophoneDevice"));
    EXPECT_EQ(defaultSink(), QStringLiteral("speakers"));
    unloadModule(mic);
}

// The routing state files in a state folder (the one of each sound server
// and the shared one).
QStringList stateFiles(const QString& stateHome)
{
    return QDir(stateHome + QStringLiteral("/corvel"))
        .entryList({ QStringLiteral("audio-routing*.json") }, QDir::Files, QDir::Name);
}

// A child's state folder: the one its parent gave, shared with the parent.
void childState()
{
    const QByteArray state = qgetenv("PX_ROUTING_STATE_HOME");
    if (!state.isEmpty())
        qputenv("XDG_STATE_HOME", state);
}

// Run in a child process by the tests below: switch, then wait for a signal.
TEST(Audio_RoutingChild, SwitchAndWait)
{
    if (qEnvironmentVariableIsEmpty("PX_ROUTING_CHILD"))
        GTEST_SKIP() << "runs only as the child of the routing tests";
    childState();
    // The program's manager: the sound server's devices, the state file in the user's state folder.
    PXAudioDeviceManager m(std::make_unique<PulseDeviceBackend>(), RoutingStateFile::defaultPath());
    // The program's routing step of its shutdown, on a termination signal.
    TerminationSignals termination;
    termination.install();
    QObject::connect(&termination, &TerminationSignals::received, [] {
        QuitGuard::runNow();
        QCoreApplication::exit(0);
    });
    ASSERT_EQ(m.switchToSystemCapture(), PXAudioDeviceManager::RoutingResult::switched);
    std::printf("SWITCHED\n");
    std::fflush(stdout);
    QTimer::singleShot(kDeadlineMs * 2, [] { QCoreApplication::exit(3); });
    QCoreApplication::exec();
}

// The program's start as far as the audio devices go.
TEST(Audio_RoutingChild, Start)
{
    if (qEnvironmentVariableIsEmpty("PX_ROUTING_CHILD"))
        GTEST_SKIP() << "runs only as the child of the routing tests";
    childState();
    // The program's manager, as the program makes it at its start.
    PXAudioDeviceManager m(std::make_unique<PulseDeviceBackend>(), RoutingStateFile::defaultPath());
    EXPECT_TRUE(m.soundServerAnswered());
}

// This test binary again, running one of the children above.
class Child {
public:
    // environment: this process's unless given (another sound server's).
    explicit Child(const QString& test, const QString& stateHome = {},
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        QProcessEnvironment env = environment;
        env.insert(QStringLiteral("PX_ROUTING_CHILD"), QStringLiteral("1"));
        // The child's own start gives it a state folder of its own; this
        // one replaces it (see childState()).
        if (!stateHome.isEmpty())
            env.insert(QStringLiteral("PX_ROUTING_STATE_HOME"), stateHome);
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=") + test });
    }
    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Waits until the child ended; true when it ended well.
    bool finishedWell()
    {
        const bool ended = process.waitForFinished(kDeadlineMs);
        out += process.readAllStandardOutput() + process.readAllStandardError();
        return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    // Ends it by a termination signal, which restores its routing; true when
    // it ended well.
    bool terminate()
    {
        signalProcess(process, SIGTERM);
        return finishedWell();
    }
    // Waits until the child printed its mark (or ended); the log has the word "switched" too.
    bool switched()
    {
        if (!process.waitForStarted(5000))
            return false;
        // A loaded machine may take long to start the child and reach the
        // server: wait for what is awaited, not for a fixed time.
        TestEnv::waitFor(
            [&] {
                process.waitForReadyRead(20);
                out += process.readAllStandardOutput();
                return out.contains("SWITCHED\n") || process.state() == QProcess::NotRunning;
            },
            kDeadlineMs);
        return out.contains("SWITCHED\n");
    }
    QProcess process;
    QByteArray out;
};

struct SignalCase {
    const char* name;
    int signo;
};

class Audio_RoutingSignal : public Audio_Routing, public ::testing::WithParamInterface<SignalCase> { };

// Ending the program by a signal while switched restores the routing first.
TEST_P(Audio_RoutingSignal, SignalRestoresTheRouting)
{
    const ServerState before = ServerState::read();
    Child child(QStringLiteral("Audio_RoutingChild.SwitchAndWait"));
    ASSERT_TRUE(child.switched()) << child.out.toStdString();
    EXPECT_EQ(defaultSink(), QStringLiteral("PX-Multi-Output_UID"));
    signalProcess(child.process, GetParam().signo);
    ASSERT_TRUE(child.process.waitForFinished(kDeadlineMs));
    EXPECT_EQ(child.process.exitStatus(), QProcess::NormalExit) << "the signal killed the child before it restored";
    TestEnv::waitFor([&] { return ServerState::read() == before; }, kDeadlineMs);
    EXPECT_EQ(ServerState::read(), before);
}

INSTANTIATE_TEST_SUITE_P(Audio_Signals, Audio_RoutingSignal,
    ::testing::Values(
        SignalCase { "interrupt", SIGINT }, SignalCase { "terminate", SIGTERM }, SignalCase { "hangup", SIGHUP }),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// A program killed mid-session (no chance to restore) leaves the routing;
// its next start puts the user's defaults back and removes the aggregate
// and the loopback it made.
TEST_F(Audio_Routing, AStartAfterAKillRestoresTheDefaults)
{
    // Defaults of the user's that are not the server's first choice.
    const int headset = loadModule(QStringLiteral("module-null-sink"),
        { QStringLiteral("sink_name=headset"), QStringLiteral("sink_properties=device.description=Headset") });
    ASSERT_GE(headset, 0);
    setDefaultSink(QStringLiteral("headset"));
    setDefaultSource(QStringLiteral("speakers.monitor"));
    ASSERT_TRUE(TestEnv::waitFor([] { return defaultSink() == QStringLiteral("headset"); }, kDeadlineMs));
    const ServerState before = ServerState::read();
    QTemporaryDir stateHome;
    {
        Child child(QStringLiteral("Audio_RoutingChild.SwitchAndWait"), stateHome.path());
        ASSERT_TRUE(child.switched()) << child.out.toStdString();
        signalProcess(child.process, SIGKILL);
        ASSERT_TRUE(child.process.waitForFinished(kDeadlineMs));
    }
    EXPECT_EQ(stateFiles(stateHome.path()).size(), 1);
    EXPECT_EQ(defaultSink(), QStringLiteral("PX-Multi-Output_UID"));
    EXPECT_EQ(defaultSource(), QStringLiteral("CorvelOutput.monitor"));

    Child next(QStringLiteral("Audio_RoutingChild.Start"), stateHome.path());
    ASSERT_TRUE(next.process.waitForFinished(kDeadlineMs));
    const QByteArray said = next.process.readAllStandardOutput() + next.process.readAllStandardError();
    EXPECT_EQ(next.process.exitCode(), 0) << said.toStdString();
    EXPECT_EQ(ServerState::read(), before) << said.toStdString();
    EXPECT_EQ(stateFiles(stateHome.path()), QStringList());
    unloadModule(headset);
}

// Two desktop sessions of one user, each with a sound server of its own and
// one state folder between them: a run on the first server is killed while
// switched; a start on the second leaves the first server's state and
// routing alone, and the next start on the first puts its routing back.
TEST_F(Audio_Routing, AStartOnAnotherSoundServerLeavesAKilledRunsRoutingAlone)
{
    SecondSoundServer other;
    ASSERT_TRUE(other.start()) << other.failure().toStdString();
    const ServerState before = ServerState::read();
    const ServerState otherBefore = ServerState::readOn(other);
    QTemporaryDir stateHome;
    {
        Child child(QStringLiteral("Audio_RoutingChild.SwitchAndWait"), stateHome.path());
        ASSERT_TRUE(child.switched()) << child.out.toStdString();
        signalProcess(child.process, SIGKILL);
        ASSERT_TRUE(child.process.waitForFinished(kDeadlineMs));
    }
    const ServerState routed = ServerState::read();
    ASSERT_EQ(routed.sink, QStringLiteral("PX-Multi-Output_UID"));

    Child onOther(QStringLiteral("Audio_RoutingChild.Start"), stateHome.path(), other.environment());
    ASSERT_TRUE(onOther.finishedWell()) << onOther.out.toStdString();
    EXPECT_EQ(ServerState::readOn(other), otherBefore) << onOther.out.toStdString();
    EXPECT_EQ(ServerState::read(), routed) << onOther.out.toStdString();
    EXPECT_EQ(stateFiles(stateHome.path()).size(), 1);

    Child again(QStringLiteral("Audio_RoutingChild.Start"), stateHome.path());
    ASSERT_TRUE(again.finishedWell()) << again.out.toStdString();
    EXPECT_EQ(ServerState::read(), before) << again.out.toStdString();
    EXPECT_EQ(stateFiles(stateHome.path()), QStringList());
}

// With one state per sound server, a system-sound session on the second
// server is not refused while one runs on the first; each ends with its own
// routing restored and the other's kept.
TEST_F(Audio_Routing, EachSoundServerHasASystemSoundSessionOfItsOwn)
{
    SecondSoundServer other;
    ASSERT_TRUE(other.start()) << other.failure().toStdString();
    const ServerState before = ServerState::read();
    const ServerState otherBefore = ServerState::readOn(other);
    QTemporaryDir stateHome;
    Child first(QStringLiteral("Audio_RoutingChild.SwitchAndWait"), stateHome.path());
    ASSERT_TRUE(first.switched()) << first.out.toStdString();
    Child second(QStringLiteral("Audio_RoutingChild.SwitchAndWait"), stateHome.path(), other.environment());
    ASSERT_TRUE(second.switched()) << second.out.toStdString();
    EXPECT_EQ(other.defaultSink(), QStringLiteral("PX-Multi-Output_UID"));
    EXPECT_EQ(other.defaultSource(), QStringLiteral("CorvelOutput.monitor"));
    EXPECT_EQ(stateFiles(stateHome.path()).size(), 2);

    EXPECT_TRUE(second.terminate()) << second.out.toStdString();
    TestEnv::waitFor([&] { return ServerState::readOn(other) == otherBefore; }, kDeadlineMs);
    EXPECT_EQ(ServerState::readOn(other), otherBefore);
    EXPECT_EQ(defaultSink(), QStringLiteral("PX-Multi-Output_UID"));
    EXPECT_EQ(defaultSource(), QStringLiteral("CorvelOutput.monitor"));

    EXPECT_TRUE(first.terminate()) << first.out.toStdString();
    TestEnv::waitFor([&] { return ServerState::read() == before; }, kDeadlineMs);
    EXPECT_EQ(ServerState::read(), before);
    EXPECT_EQ(stateFiles(stateHome.path()), QStringList());
}

}
