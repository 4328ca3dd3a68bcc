// The window's thread and the quit while the sound server's session manager
// (WirePlumber) is stopped, on a PipeWire server of the bench's own (as the
// tests' second sound server; its session manager stopped with SIGSTOP
// once the program has connected, and continued after each round). The
// program's session on the computer's own sound runs with its routing,
// recording and capture, and an engine that is ready at once.
//  - BM_StartWhileStalled: the session started while the session manager
//    is stopped. start_call_ms: how long the start call held the window's
//    thread; start_stall_ms: the longest time the window's thread ran no
//    event from the start until the capture's start was answered;
//    start_wait_ms: the longest of those times it slept (waited) rather
//    than waited for a core.
//  - BM_StopWhileStalled: a session started (and routed) as usual, then
//    the session manager stopped and the session stopped. stop_call_ms,
//    stop_stall_ms and stop_wait_ms: the same for the stop, over the 8 s
//    after it.
//  - BM_QuitWhileStalled: the program in a child process (this binary,
//    --child) with such a session running, the session manager stopped,
//    then SIGTERM; the time to the process's end.
// Run it by hand: scripts/test-env build/bench/bench_slow_sound_server
#include "BenchMain.h"
#include "program/ProgramWiring.h"
#include "speech/audio/PXRecorderManager.h"
#include "speech/session/LiveSession.h"
#include "speech/session/SubtitleRows.h"
#include "support/GuiStallProbe.h"
#include "support/SecondSoundServer.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"
#include "support/program/ReadyEngineSession.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QSocketNotifier>
#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

constexpr int kGuardMs = 60000;
constexpr int kStopObservedMs = 8000;

// Runs the events until done() or the deadline; false at the deadline.
bool runUntil(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The program on the bench's server, with its session on the computer's
// own sound and an engine that is ready at once.
class StalledProgram {
public:
    bool start()
    {
        if (!server.start() || !server.hasSessionManager())
            return false;
        before = server.settledDefaults();
        use.emplace(server);
        harness.emplace();
        ReadyEngineSession::wire(harness->program(), log);
        QObject::connect(&recorders(), &PXRecorderManager::captureFailed, [this] { captureAnswered = true; });
        runUntil([] { return false; }, 1000); // the program has connected
        return true;
    }
    LiveSession& session() { return harness->program().liveSession(); }
    PXRecorderManager& recorders() { return harness->program().recorders(); }
    // Starts a session and runs the events until its capture's start was
    // answered; how long the start call took.
    double startSession()
    {
        captureAnswered = false;
        QElapsedTimer call;
        call.start();
        session().start(ReadyEngineSession::systemSound(), &rows);
        const double ms = msSince(call);
        runUntil([&] { return captureAnswered || recorders().recorder().isStarted(); }, kGuardMs);
        return ms;
    }
    // The user's defaults back on the server.
    void awaitTheUsersDefaults()
    {
        runUntil([&] { return server.settledDefaults() == before; }, kGuardMs);
    }

    SecondSoundServer server;
    std::optional<SecondSoundServer::Defaults> before;
    std::optional<SecondSoundServer::Use> use;
    std::optional<ProgramHarness> harness;
    LiveFakes::Log log;
    SubtitleRows rows;
    bool captureAnswered = false;
};

// 开始 with the session manager stopped: the routing and the capture's
// start wait on it.
void BM_StartWhileStalled(benchmark::State& state)
{
    StalledProgram program;
    if (!program.start()) {
        state.SkipWithError("no PipeWire server with a session manager");
        return;
    }
    double call = 0, stall = 0, wait = 0;
    int rounds = 0;
    for (auto _ : state) {
        {
            SecondSoundServer::Stall stalled(program.server);
            GuiStallProbe probe;
            call += program.startSession();
            stall += double(probe.longestMs());
            wait += double(probe.longestWaitMs());
        }
        program.session().stop();
        program.awaitTheUsersDefaults();
        ++rounds;
    }
    state.counters["start_call_ms"] = call / rounds;
    state.counters["start_stall_ms"] = stall / rounds;
    state.counters["start_wait_ms"] = wait / rounds;
}
BENCHMARK(BM_StartWhileStalled)->Unit(benchmark::kMillisecond)->Iterations(3);

// 结束 of a routed session with the session manager stopped: the restore
// waits on it.
void BM_StopWhileStalled(benchmark::State& state)
{
    StalledProgram program;
    if (!program.start()) {
        state.SkipWithError("no PipeWire server with a session manager");
        return;
    }
    double call = 0, stall = 0, wait = 0;
    int rounds = 0;
    for (auto _ : state) {
        program.startSession();
        {
            SecondSoundServer::Stall stalled(program.server);
            GuiStallProbe probe;
            QElapsedTimer timer;
            timer.start();
            program.session().stop();
            call += msSince(timer);
            runUntil([] { return false; }, kStopObservedMs);
            stall += double(probe.longestMs());
            wait += double(probe.longestWaitMs());
        }
        program.awaitTheUsersDefaults();
        ++rounds;
    }
    state.counters["stop_call_ms"] = call / rounds;
    state.counters["stop_stall_ms"] = stall / rounds;
    state.counters["stop_wait_ms"] = wait / rounds;
}
BENCHMARK(BM_StopWhileStalled)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QuitWhileStalled(benchmark::State& state)
{
    SecondSoundServer server;
    if (!server.start() || !server.hasSessionManager()) {
        state.SkipWithError("no PipeWire server with a session manager");
        return;
    }
    for (auto _ : state) {
        QProcess child;
        child.setProcessEnvironment(server.environment());
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--child") });
        QByteArray out;
        const auto said = [&](const QByteArray& line) {
            return runUntil(
                       [&] {
                           child.waitForReadyRead(5);
                           out += child.readAll();
                           return out.contains(line) || child.state() == QProcess::NotRunning;
                       },
                       kGuardMs)
                && out.contains(line);
        };
        if (!said("READY")) {
            state.SkipWithError("the child did not start");
            return;
        }
        child.write("go\n");
        if (!said("STARTED")) {
            state.SkipWithError("the child's session did not start");
            return;
        }
        SecondSoundServer::Stall stall(server);
        QElapsedTimer quit;
        quit.start();
        ::kill(pid_t(child.processId()), SIGTERM);
        if (!child.waitForFinished(kGuardMs) || child.exitCode() != 0) {
            state.SkipWithError("the child did not end well");
            return;
        }
        state.SetIterationTime(msSince(quit) / 1000);
    }
}
BENCHMARK(BM_QuitWhileStalled)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The child: the program on the bench's server with its shutdown; once told
// ("go") it starts a session on the computer's own sound and says so when
// the capture's start was answered.
int runChild(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::optional<ProgramHarness> harness(std::in_place);
    ProgramWiring::installShutdownHandling(harness->program());
    LiveFakes::Log log;
    ReadyEngineSession::wire(harness->program(), log);
    runUntil([] { return false; }, 1000); // the program has connected
    std::printf("READY\n");
    std::fflush(stdout);
    SubtitleRows rows;
    bool answered = false;
    QObject::connect(&harness->program().recorders(), &PXRecorderManager::captureFailed, [&] { answered = true; });
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        input.setEnabled(false);
        harness->program().liveSession().start(ReadyEngineSession::systemSound(), &rows);
        runUntil([&] { return answered || harness->program().recorders().recorder().isStarted(); }, kGuardMs);
        std::printf("STARTED\n");
        std::fflush(stdout);
    });
    const int status = QCoreApplication::exec();
    harness.reset();
    return status;
}

}

BenchSetup benchSetup()
{
    BenchSetup setup;
    setup.widgets = true;
    setup.platform = "offscreen";
    setup.forcePlatform = true;
    setup.early = [](int argc, char** argv) -> std::optional<int> {
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--child") == 0)
                return runChild(argc, argv);
        }
        return std::nullopt;
    };
    return setup;
}
