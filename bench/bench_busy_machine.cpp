// Screen translation and the quit with every core busy (eight busy loops at
// the user's own priority, as a game keeps them):
//  - BM_SnipBesideCommandLine/first: a snip's run (recognition of a 3-line
//    760 x 136 crop, one translation request per line to a peer on
//    loopback, the overlay rendered) started while the warm-up of a fresh
//    tool still loads; /later: the snip after it. In the same rounds the
//    tesseract command line reads the same crop with OMP_THREAD_LIMIT=1;
//    the counters give its time and the ratio.
//  - BM_SigtermDuringWarmUp: the program itself (--program, default
//    ../corvel) started signed in, SIGTERM a moment into its warm-up, to
//    the process's end.
// Run it by hand: scripts/test-env build/bench/bench_busy_machine
#include "BenchClient.h"
#include "BenchMain.h"
#include "TesseractCommandLine.h"
#include "platform/core/TesseractRecognizer.h"
#include "screen/ScreenTool.h"
#include "support/BusyLoops.h"
#include "support/ScriptedHttpPeer.h"
#include "support/TextPicture.h"
#include "support/WarmUpQuit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QProcess>
#include <atomic>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kBusyLoops = 8;

QImage crop()
{
    return TextPicture { .lines = { "Screen translation of a terminal", "The quick brown fox jumps over the lazy dog",
                             "Press Super and J to select" },
        .size = QSize(760, 136),
        .pixelSize = 28 }
        .render();
}

// One snip's run to its overlay; its time in ms, or -1 when none came.
double overlayMs(ScreenTool& tool, const QImage& image)
{
    auto delivered = std::make_shared<std::atomic<bool>>(false);
    QElapsedTimer clock;
    clock.start();
    tool.recognizeTextInBackground(
        image, [delivered](const QImage&) { *delivered = true; }, nullptr);
    QDeadlineTimer deadline(ScreenTool::kRecognitionTimeoutMs + ScreenTool::kReplyTimeoutMs);
    while (!*delivered && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return *delivered ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

void BM_SnipBesideCommandLine(benchmark::State& state)
{
    const bool first = state.range(0) == 0;
    ScriptedHttpPeer peer;
    peer.start();
    BenchClient client;
    client.endpoints.translateURL = peer.origin();
    peer.script(
        QStringLiteral("/translation_en_zh"), ScriptedReply::json(QJsonObject { { "translated_text", "译文" } }));
    const QImage image = crop();
    const QString file = Bench::home() + QStringLiteral("/crop.png");
    image.save(file);
    const BusyLoops busy(kBusyLoops);
    double cliTotal = 0;
    double overlayTotal = 0;
    for (auto _ : state) {
        // A fresh tool and engine each round: its warm-up starts now.
        ScreenTool tool(client.network, client.endpoints, client.defaults);
        tool.setRecognizer(std::make_shared<TesseractRecognizer>());
        tool.warmUpInBackground();
        if (!first) {
            QDeadlineTimer warm(120000);
            while (tool.isWarmingUp() && !warm.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        const double ms = overlayMs(tool, image);
        if (ms < 0) {
            state.SkipWithError("no overlay in the run's time");
            break;
        }
        state.SetIterationTime(ms / 1000);
        overlayTotal += ms;
        cliTotal += tesseractCommandLineMs(file);
    }
    const double rounds = double(state.iterations());
    state.counters["busy_loops"] = kBusyLoops;
    state.counters["cli_ms"] = rounds > 0 ? cliTotal / rounds : 0;
    state.counters["overlay_per_cli"] = cliTotal > 0 ? overlayTotal / cliTotal : 0;
}
BENCHMARK(BM_SnipBesideCommandLine)
    ->ArgName("later")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void BM_SigtermDuringWarmUp(benchmark::State& state)
{
    QString program = Bench::option(QStringLiteral("--program"));
    if (program.isEmpty())
        program = QCoreApplication::applicationDirPath() + QStringLiteral("/../corvel");
    const BusyLoops busy(kBusyLoops);
    for (auto _ : state) {
        const WarmUpQuit quit = WarmUpQuit::run(program, int(state.range(0)));
        if (!quit.sawWarmUp || !quit.ended || quit.exitCode != 0) {
            state.SkipWithError("no warm-up seen, or no clean end");
            break;
        }
        state.SetIterationTime(double(quit.endMs) / 1000);
    }
    state.counters["busy_loops"] = kBusyLoops;
}
BENCHMARK(BM_SigtermDuringWarmUp)
    ->ArgName("delay_ms")
    ->Arg(0)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}

BenchSetup benchSetup()
{
    BenchSetup setup;
    setup.widgets = true;
    setup.platform = "offscreen";
    setup.forcePlatform = true;
    setup.options = { QStringLiteral("--program") };
    return setup;
}
