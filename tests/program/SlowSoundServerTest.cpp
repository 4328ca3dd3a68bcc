// The program's live session on the computer's own sound against a sound
// server of the test's own whose session manager (WirePlumber) the test
// stops: the window's thread keeps running its events while the routing,
// the capture start and the restore wait on the server, a stop during the
// switch ends the session cleanly, a quit ends, and the user's defaults
// come back once the session manager goes on.
#include "platform/core/Queue.h"
#include "program/ProgramWiring.h"
#include "speech/audio/PXRecorderManager.h"
#include "speech/audio/RoutingStateFile.h"
#include "speech/audio/SoundServerThread.h"
#include "speech/session/LiveSession.h"
#include "speech/session/SubtitleRows.h"
#include "support/GuiStallProbe.h"
#include "support/PulseEvents.h"
#include "support/SecondSoundServer.h"
#include "support/SignalProcess.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"
#include "support/program/ReadyEngineSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Generous: the machine may be busy, and a stalled server is waited for.
constexpr int kHangGuardMs = 60000;
// Turns of the window's thread (its 10 ms probe) that show it ran its
// events meanwhile; a thread that waits on the server makes none.
constexpr int kTurns = 3;
// The longest the window's thread may sleep with its events overdue: a
// lock held a moment by another thread, never a wait on the server (which
// takes seconds while its session manager is stopped).
constexpr int kLongestWaitMs = 250;

// The routing state files in a state folder (XDG_STATE_HOME).
QStringList stateFiles(const QString& stateHome)
{
    const QString folder = QFileInfo(RoutingStateFile::defaultPath()).dir().dirName();
    return QDir(stateHome + QLatin1Char('/') + folder)
        .entryList({ QStringLiteral("audio-routing*.json") }, QDir::Files);
}

// The modules of the program's routing (its loopback and aggregate) on a server.
QStringList routingModules(const SecondSoundServer& server)
{
    return server.modules().filter(
        QRegularExpression(QStringLiteral(R"((^|\s)sink_name=(CorvelOutput|PX-Multi-Output_UID)(\s|$))")));
}

class Audio_SlowSoundServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(server.startForStalls(before));
        if (IsSkipped())
            return;
        use.emplace(server);
        harness.emplace();
        ReadyEngineSession::wire(program(), log);
        // The routing has looked at the server (and put back what an
        // earlier run left) before the test stops its session manager.
        ASSERT_TRUE(program().soundServer().waitForJobs(kHangGuardMs));
    }
    void TearDown() override
    {
        stall.reset();
        if (harness)
            program().liveSession().stop();
        harness.reset();
        use.reset();
    }

    Program& program() { return harness->program(); }
    LiveSession& session() { return program().liveSession(); }
    QString stateHome() const { return qEnvironmentVariable("XDG_STATE_HOME"); }
    // Once the session manager goes on: the user's defaults in use and kept,
    // no routing left on the server, and no state file left.
    void expectTheUsersRoutingBack()
    {
        stall.reset();
        ASSERT_TRUE(program().soundServer().waitForJobs(kHangGuardMs));
        EXPECT_TRUE(TestEnv::waitFor([&] { return stateFiles(stateHome()).isEmpty(); }, kHangGuardMs))
            << stateFiles(stateHome()).join(' ').toStdString();
        EXPECT_EQ(server.settledDefaults(), before);
        EXPECT_EQ(routingModules(server), QStringList());
    }

    // Once the session manager goes on: the defaults in use, configured and
    // stored name devices of the user's, and the program's are gone.
    void expectNoDefaultOnTheProgramsDevices()
    {
        stall.reset();
        ASSERT_TRUE(program().soundServer().waitForJobs(kHangGuardMs));
        EXPECT_TRUE(TestEnv::waitFor([&] { return stateFiles(stateHome()).isEmpty(); }, kHangGuardMs))
            << stateFiles(stateHome()).join(' ').toStdString();
        const std::optional<SecondSoundServer::Defaults> now = server.settledDefaults();
        ASSERT_TRUE(now);
        const auto programs = [](const QString& name) {
            return name.isEmpty() || name.startsWith(QLatin1String("CorvelOutput"))
                || name.startsWith(QLatin1String("PX-Multi-Output_UID"));
        };
        for (const QString& name : { now->sink, now->source, now->configured.sink, now->configured.source })
            EXPECT_FALSE(programs(name)) << *now;
        EXPECT_TRUE(TestEnv::waitFor([&] { return server.storedDefaults() == now->configured; }, kHangGuardMs))
            << server.storedDefaults().sink.toStdString() << " / " << server.storedDefaults().source.toStdString();
        EXPECT_EQ(routingModules(server), QStringList());
    }

    SecondSoundServer server;
    SecondSoundServer::Defaults before;
    std::optional<SecondSoundServer::Use> use;
    std::optional<ProgramHarness> harness;
    std::optional<SecondSoundServer::Stall> stall;
    LiveFakes::Log log;
    SubtitleRows rows;
};

// With the session manager stopped, the switch, the capture's start and the
// restore wait on the server off the window's thread: the window runs its
// events through each of them and never waits meanwhile, also when a stop
// comes while the capture's start waits. Once the session manager goes on,
// the user's defaults are back.
TEST_F(Audio_SlowSoundServer, TheWindowsThreadTurnsWhileTheServerIsSlow)
{
    stall.emplace(server);
    bool captureAnswered = false;
    QObject::connect(&program().recorders(), &PXRecorderManager::captureFailed, [&] { captureAnswered = true; });
    GuiStallProbe probe;

    ASSERT_TRUE(session().start(ReadyEngineSession::systemSound(), &rows));
    int turns = probe.ticks();
    ASSERT_TRUE(TestEnv::waitFor([&] { return session().state() != LiveSessionState::starting; }, kHangGuardMs));
    EXPECT_GE(probe.ticks() - turns, kTurns) << "while the routing was switched";
    ASSERT_EQ(session().state(), LiveSessionState::running);

    turns = probe.ticks();
    ASSERT_TRUE(TestEnv::waitFor(
        [&] { return captureAnswered || program().recorders().recorder().isStarted(); }, kHangGuardMs));
    EXPECT_GE(probe.ticks() - turns, kTurns) << "while the capture started";

    session().stop();
    EXPECT_EQ(session().state(), LiveSessionState::idle);
    turns = probe.ticks();
    ASSERT_TRUE(TestEnv::waitFor([&] { return probe.ticks() - turns >= kTurns; }, kHangGuardMs));
    EXPECT_FALSE(stateFiles(stateHome()).isEmpty()) << "the restore waits on the server, off the window's thread";

    // Again, stopped while the capture's start still waits on the server;
    // then until the sound-server thread has nothing left but to look at
    // the restore again now and then.
    ASSERT_TRUE(session().start(ReadyEngineSession::systemSound(), &rows));
    ASSERT_TRUE(TestEnv::waitFor([&] { return session().state() == LiveSessionState::running; }, kHangGuardMs));
    session().stop();
    ASSERT_TRUE(TestEnv::waitFor([&] { return program().soundServer().waitForJobs(0); }, kHangGuardMs));
    // The thread waited on the server all along; the window's never did
    // (its stalls on a machine whose cores are all busy are for want of a
    // core, not waits).
    RecordProperty("longest_wait_ms", int(probe.longestWaitMs()));
    RecordProperty("longest_stall_ms", int(probe.longestMs()));
    EXPECT_LT(probe.longestWaitMs(), kLongestWaitMs) << "longest stall " << probe.longestMs() << " ms";

    expectTheUsersRoutingBack();
}

// A stop while the switch still waits on the server ends the session at
// once, with no engine started; the restore follows the switch.
TEST_F(Audio_SlowSoundServer, AStopDuringTheSwitchEndsTheSessionCleanly)
{
    stall.emplace(server);
    ASSERT_TRUE(session().start(ReadyEngineSession::systemSound(), &rows));
    ASSERT_EQ(session().state(), LiveSessionState::starting);
    session().stop();
    EXPECT_EQ(session().state(), LiveSessionState::idle);
    EXPECT_FALSE(log.calls.join(' ').contains(QStringLiteral("engine.start")));
    expectTheUsersRoutingBack();
    EXPECT_EQ(session().state(), LiveSessionState::idle);
    EXPECT_FALSE(log.calls.join(' ').contains(QStringLiteral("engine.start")));
}

// The user's defaults are a headset (an output and a microphone) that is
// unplugged during a session; the session ends while the session manager
// is stopped. Once it goes on, neither default, in use or as the session
// manager keeps and stores it, is left on a device the program made: the
// next session and the next login start on a device of the user's.
TEST_F(Audio_SlowSoundServer, AnUnpluggedHeadsetLeavesNoDefaultOnTheProgramsDevices)
{
    for (const auto& [name, description] :
        { std::pair { "UsbOut", "Headset" }, std::pair { "UsbMic", "Microphone" } }) {
        bool made = false;
        QStringList args { QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
            QStringLiteral("sink_name=") + QLatin1String(name),
            QStringLiteral("sink_properties=device.description=") + QLatin1String(description) };
        // The microphone: a source of its own, as a headset's is.
        if (QLatin1String(name) == QLatin1String("UsbMic"))
            args << QStringLiteral("media.class=Audio/Source/Virtual");
        server.pactl(args, &made);
        ASSERT_TRUE(made) << name;
    }
    server.pactl({ QStringLiteral("set-default-sink"), QStringLiteral("UsbOut") });
    server.pactl({ QStringLiteral("set-default-source"), QStringLiteral("UsbMic") });
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            const std::optional<SecondSoundServer::Defaults> now = server.settledDefaults();
            return now && now->sink == QLatin1String("UsbOut") && now->source == QLatin1String("UsbMic");
        },
        kHangGuardMs))
        << *server.settledDefaults();
    // The program's view of the user's defaults, as at its start.
    ASSERT_TRUE(session().start(ReadyEngineSession::systemSound(), &rows));
    ASSERT_TRUE(TestEnv::waitFor([&] { return session().state() == LiveSessionState::running; }, kHangGuardMs));
    ASSERT_TRUE(program().soundServer().waitForJobs(kHangGuardMs));
    // Unplugged.
    const auto headsetModules = [&] {
        QStringList found;
        for (const QString& line :
            server.pactl({ QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules") })
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString arguments = line.section(QLatin1Char('\t'), 2);
            if (arguments.contains(QStringLiteral("sink_name=UsbOut"))
                || arguments.contains(QStringLiteral("sink_name=UsbMic")))
                found << line.section(QLatin1Char('\t'), 0, 0);
        }
        return found;
    };
    for (const QString& index : headsetModules())
        server.pactl({ QStringLiteral("unload-module"), index });
    ASSERT_EQ(headsetModules(), QStringList());

    stall.emplace(server);
    session().stop();
    expectNoDefaultOnTheProgramsDevices();
}

// The user presses 开始 and 结束 ten times, 3 s and 2 s apart, on the
// computer's own sound, while the session manager stalls on and off (1 s
// stopped, 1 s going on). A stop gives up the switches still waiting on
// the sound-server thread: after the last one no switch runs, and the
// devices made after it are at most those the switch under way at that
// moment had asked for. Once the thread has done what the stops left to it
// and the session manager goes on, nothing of the program's is loaded, the
// user's defaults are in use and kept, no state file is left, and the next
// start of the program finds nothing to put back.
TEST_F(Audio_SlowSoundServer, NoRoutingAfterTheLastStop)
{
    constexpr int kRounds = 10;
    // The user's pace, not a wait for the program: the session stops at
    // once, the routing goes on on its thread.
    constexpr int kRunningMs = 3000;
    constexpr int kIdleMs = 2000;
    PulseEvents events;
    ASSERT_TRUE(events.start(server.environment()));
    int sinksBeforeTheLastStop = 0;
    {
        SecondSoundServer::Flapping flapping(server, 1000);
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(round);
            ASSERT_TRUE(session().start(ReadyEngineSession::systemSound(), &rows));
            TestEnv::spin(kRunningMs);
            if (round == kRounds - 1)
                sinksBeforeTheLastStop = events.count(QStringLiteral("new sink"));
            session().stop();
            ASSERT_EQ(session().state(), LiveSessionState::idle);
            if (round < kRounds - 1)
                TestEnv::spin(kIdleMs);
        }
        // The restores wait on the server through the stalls; the session
        // manager goes on stalling until they are done.
        EXPECT_TRUE(TestEnv::waitFor([&] { return program().soundServer().waitForJobs(0); }, kHangGuardMs))
            << "the sound-server thread still works on what the stops left";
        EXPECT_GE(flapping.continued(), kRounds) << "the session manager did not stall on and off";
    }
    expectTheUsersRoutingBack();
    const int sinksMadeAfter = events.count(QStringLiteral("new sink")) - sinksBeforeTheLastStop;
    EXPECT_LE(sinksMadeAfter, 2) << "a switch queued before the last stop made the program's devices again";

    // The program's next start: nothing to put back, nothing changed.
    const QStringList modulesBefore = server.modules();
    harness.reset();
    harness.emplace();
    ASSERT_TRUE(program().soundServer().waitForJobs(kHangGuardMs));
    EXPECT_EQ(stateFiles(stateHome()), QStringList());
    EXPECT_EQ(server.modules(), modulesBefore);
    EXPECT_EQ(server.settledDefaults(), before);
}

// This test binary again, as a child process on the test's server.
struct Child {
    QProcess process;
    QByteArray out;
    void start(const char* test, const QProcessEnvironment& env)
    {
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=DISABLED_SlowSoundServerChild.") + QLatin1String(test) });
    }
    bool waitForLine(const QByteArray& line)
    {
        return TestEnv::waitFor(
                   [&] {
                       process.waitForReadyRead(10);
                       out += process.readAll();
                       return out.contains(line) || process.state() == QProcess::NotRunning;
                   },
                   kHangGuardMs)
            && out.contains(line);
    }
    bool endedWell()
    {
        const bool ended = process.state() == QProcess::NotRunning || process.waitForFinished(kHangGuardMs);
        out += process.readAll();
        return ended && process.exitStatus() == QProcess::NormalExit && out.contains("ENDED 0");
    }
    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

// The child's state folder: the one its parent gave (its own start gives
// it one of its own).
void useParentsStateFolder()
{
    qputenv("XDG_STATE_HOME", qgetenv("PX_CHILD_STATE_HOME"));
}

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// The program quits (SIGTERM) during a session on the computer's own sound
// while the session manager is stopped: the quit ends, unloads the devices
// the program made (which needs no session manager) and names in its log
// the defaults it could not see; the state file stays for the next start,
// and the user's defaults come back once the session manager goes on. The
// next start then removes the file, and keeps an output the user chose
// meanwhile.
TEST_F(Audio_SlowSoundServer, AQuitRemovesTheProgramsDevicesAndTheNextStartKeepsTheUsersChoice)
{
    struct Case {
        const char* name;
        // The user made the loopback output "CorvelOutput 2ch" themselves.
        bool usersOwnLoopback;
        // The user picks another output before the next start.
        bool choosesAnotherOutput;
    };
    for (const Case& c : { Case { "the program's loopback", false, false }, Case { "the user's loopback", true, false },
             Case { "another output chosen before the next start", false, true } }) {
        SCOPED_TRACE(c.name);
        if (c.usersOwnLoopback) {
            bool made = false;
            server.pactl({ QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                             QStringLiteral("sink_name=users_loopback"),
                             QStringLiteral("sink_properties='device.description=\"CorvelOutput 2ch\"'") },
                &made);
            ASSERT_TRUE(made);
        }
        QTemporaryDir childState;
        QProcessEnvironment env = server.environment();
        env.insert(QStringLiteral("PX_CHILD_STATE_HOME"), childState.path());
        Child running;
        running.start("Session", env);
        ASSERT_TRUE(running.waitForLine("READY")) << running.out.toStdString();
        // A session routed as usual, then the session manager stops.
        running.process.write("go\n");
        ASSERT_TRUE(running.waitForLine("RUNNING")) << running.out.toStdString();
        ASSERT_FALSE(routingModules(server).isEmpty());
        stall.emplace(server);
        signalProcess(running.process, SIGTERM);
        EXPECT_TRUE(running.endedWell()) << running.out.toStdString();
        EXPECT_FALSE(stateFiles(childState.path()).isEmpty())
            << "the quit could not see the restore: " << running.out.toStdString();
        EXPECT_TRUE(running.out.contains("has not shown the defaults speakers, speakers.monitor yet"))
            << running.out.toStdString();

        stall.reset();
        // Nothing but the quit removed them: the server is as the quit left it.
        EXPECT_EQ(routingModules(server), QStringList());
        EXPECT_EQ(server.settledDefaults(), before);
        SecondSoundServer::Defaults expected = before;
        if (c.choosesAnotherOutput) {
            bool made = false;
            server.pactl(
                { QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                    QStringLiteral("sink_name=micfeed"), QStringLiteral("sink_properties=device.description=Feed") },
                &made);
            ASSERT_TRUE(made);
            server.pactl({ QStringLiteral("set-default-sink"), QStringLiteral("micfeed") });
            expected.sink = expected.configured.sink = QStringLiteral("micfeed");
            ASSERT_TRUE(TestEnv::waitFor([&] { return server.settledDefaults() == expected; }, kHangGuardMs));
        }
        Child next;
        next.start("Start", env);
        EXPECT_TRUE(next.endedWell()) << next.out.toStdString();
        EXPECT_EQ(stateFiles(childState.path()), QStringList());
        EXPECT_EQ(server.settledDefaults(), expected);
        EXPECT_EQ(routingModules(server), QStringList());
        if (c.choosesAnotherOutput) {
            server.pactl({ QStringLiteral("set-default-sink"), QStringLiteral("speakers") });
            ASSERT_TRUE(TestEnv::waitFor([&] { return server.settledDefaults() == before; }, kHangGuardMs));
        }
    }
}

}

// The child: the program on the test's server, wired as at its start; once
// told to ("go" on its input) it runs a session on the computer's own
// sound until it is ended.
TEST(DISABLED_SlowSoundServerChild, Session)
{
    useParentsStateFolder();
    ProgramHarness harness;
    ProgramWiring::installShutdownHandling(harness.program());
    LiveFakes::Log log;
    ReadyEngineSession::wire(harness.program(), log);
    ASSERT_TRUE(harness.program().soundServer().waitForJobs(kHangGuardMs));
    say("READY");
    SubtitleRows rows;
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&harness.program().liveSession(), &LiveSession::stateChanged, [](LiveSessionState state) {
        if (state == LiveSessionState::running)
            say("RUNNING");
    });
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        input.setEnabled(false);
        ASSERT_TRUE(harness.program().liveSession().start(ReadyEngineSession::systemSound(), &rows));
        say("STARTED");
    });
    std::printf("ENDED %d\n", QCoreApplication::exec());
    std::fflush(stdout);
}

// The child's next start.
TEST(DISABLED_SlowSoundServerChild, Start)
{
    useParentsStateFolder();
    ProgramHarness harness;
    ProgramWiring::installShutdownHandling(harness.program());
    ASSERT_TRUE(harness.program().soundServer().waitForJobs(kHangGuardMs));
    say("ENDED 0");
}
