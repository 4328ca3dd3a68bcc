#include "PulseTestTools.h"
#include "speech/PXAudioDeviceManager.h"
#include "speech/audio/PulseDeviceBackend.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <csignal>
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
    bool operator==(const ServerState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ServerState& state)
{
    return out << state.sink.toStdString() << " / " << state.source.toStdString() << " / "
               << state.modules.join(QStringLiteral(" | ")).toStdString();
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

TEST_F(Audio_Routing, SwitchAndRestoreOnTheSoundServer)
{
    const ServerState before = ServerState::read();
    ASSERT_EQ(before.sink, QStringLiteral("speakers"));
    auto m = manager();
    ASSERT_EQ(m->switchToSystemCapture(), PXAudioDeviceManager::RoutingResult::switched);

    const ServerState during = ServerState::read();
    EXPECT_EQ(during.sink, QStringLiteral("PX-Multi-Output_UID"));
    EXPECT_EQ(during.source, QStringLiteral("CorvelOutput.monitor"));
    ASSERT_EQ(during.modules.size(), before.modules.size() + 1);
    const QString combine = during.modules.last();
    EXPECT_TRUE(combine.startsWith(QStringLiteral("module-combine-sink\t"))) << combine.toStdString();
    const QString args = combine.section(QLatin1Char('\t'), 1);
    EXPECT_EQ(
        PulseDeviceBackend::moduleArgument(args, QStringLiteral("sink_name")), QStringLiteral("PX-Multi-Output_UID"));
    const QString subdevices = PulseDeviceBackend::moduleArgument(args, QStringLiteral("slaves"))
        + PulseDeviceBackend::moduleArgument(args, QStringLiteral("sinks"));
    EXPECT_EQ(subdevices, QStringLiteral("CorvelOutput,speakers"));
    EXPECT_TRUE(pactl({ QStringLiteral("list"), QStringLiteral("sinks") }).contains(QStringLiteral("PX Multi-Output")));

    m->restoreAudioDevices();
    EXPECT_EQ(ServerState::read(), before);
}

// The shared manager made on a pool thread holds the defaults of the moment
// it was made, like one made on the caller's thread, and is made once.
TEST_F(Audio_Routing, SharedManagerPreparedInTheBackgroundKeepsTheDefaults)
{
    const ServerState before = ServerState::read();
    PXAudioDeviceManager::prepareShared();
    PXAudioDeviceManager& m = PXAudioDeviceManager::shared();
    EXPECT_TRUE(m.soundServerAnswered());
    ASSERT_TRUE(m.currentOutputdevice());
    ASSERT_TRUE(m.currentInputdevice());
    EXPECT_EQ(m.currentOutputdevice()->uid, before.sink);
    EXPECT_EQ(m.currentInputdevice()->uid, before.source);
    PXAudioDeviceManager::prepareShared();
    EXPECT_EQ(&PXAudioDeviceManager::shared(), &m);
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
    const int mic
        = loadModule(QStringLiteral("module-null-source"), { QStringLiteral("source_name=BuiltInMicrophoneDevice") });
    ASSERT_GE(mic, 0);
    auto m = manager();
    m->switchToSystemCapture();
    m->restoreAudioDevices();
    EXPECT_EQ(defaultSource(), QStringLiteral("BuiltInMicrophoneDevice"));
    EXPECT_EQ(defaultSink(), QStringLiteral("speakers"));
    unloadModule(mic);
}

// Run in a child process by the test below: switch, then wait for a signal.
TEST(Audio_RoutingChild, SwitchAndWait)
{
    if (qEnvironmentVariableIsEmpty("PX_ROUTING_CHILD"))
        GTEST_SKIP() << "runs only as the child of Audio_Routing.SignalRestoresTheRouting";
    PXAudioDeviceManager& m = PXAudioDeviceManager::shared();
    ASSERT_EQ(m.switchToSystemCapture(), PXAudioDeviceManager::RoutingResult::switched);
    std::printf("switched\n");
    std::fflush(stdout);
    QTimer::singleShot(kDeadlineMs * 2, [] { QCoreApplication::exit(3); });
    QCoreApplication::exec();
}

struct SignalCase {
    const char* name;
    int signo;
};

class Audio_RoutingSignal : public Audio_Routing, public ::testing::WithParamInterface<SignalCase> { };

// Ending the program by a signal while switched restores the routing first.
TEST_P(Audio_RoutingSignal, SignalRestoresTheRouting)
{
    const ServerState before = ServerState::read();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PX_ROUTING_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=Audio_RoutingChild.*") });
    ASSERT_TRUE(child.waitForStarted(5000));
    QByteArray out;
    // A loaded machine may take long to start the child and reach the
    // server: wait for what is awaited, not for a fixed time.
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            child.waitForReadyRead(20);
            out += child.readAllStandardOutput();
            return out.contains("switched\n") || child.state() == QProcess::NotRunning;
        },
        kDeadlineMs));
    ASSERT_TRUE(out.contains("switched\n")) << out.toStdString();
    EXPECT_EQ(defaultSink(), QStringLiteral("PX-Multi-Output_UID"));
    ::kill(pid_t(child.processId()), GetParam().signo);
    ASSERT_TRUE(child.waitForFinished(kDeadlineMs));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "the signal killed the child before it restored";
    TestEnv::waitFor([&] { return ServerState::read() == before; }, kDeadlineMs);
    EXPECT_EQ(ServerState::read(), before);
}

INSTANTIATE_TEST_SUITE_P(Audio_Signals, Audio_RoutingSignal,
    ::testing::Values(SignalCase { "interrupt", SIGINT }, SignalCase { "terminate", SIGTERM }),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

}
