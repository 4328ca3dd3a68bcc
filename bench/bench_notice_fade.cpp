// The window's thread while a notice fades in and out (as the user sees it
// come and go) over a window of the main window's size on the X server.
//  - BM_NoticeFade/<loops>/<held>: with <loops> busy loops per core, and
//    with jobs holding every thread of Qt's global thread pool for 2 s from
//    the notice's start, as jobs that wait on a slow server would (<held>
//    1), or not (0). longest_wait_ms: the longest time the window's
//    thread slept (waited) with its events overdue; longest_stall_ms: the
//    longest it ran no event, waits and want of a core alike; the largest
//    of the rounds.
// Run it by hand: scripts/test-env build/bench/bench_notice_fade
#include "BenchMain.h"
#include "kit/ProgressHUD.h"
#include "support/BusyLoops.h"
#include "support/GlobalPoolHold.h"
#include "support/GuiStallProbe.h"
#include "support/TestEnv.h"
#include "support/TextRowsWindow.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <optional>
#include <thread>

namespace {

constexpr int kGuardMs = 60000;
constexpr int kHoldMs = 2000;

void BM_NoticeFade(benchmark::State& state)
{
    TextRowsWindow window;
    if (!window.showExposed(kGuardMs)) {
        state.SkipWithError("the window did not show");
        return;
    }
    ProgressHUD& hud = ProgressHUD::over(window);
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    std::optional<BusyLoops> busy;
    if (state.range(0) > 0)
        busy.emplace(int(state.range(0)) * cores);
    qint64 wait = 0;
    qint64 stall = 0;
    for (auto _ : state) {
        std::optional<GlobalPoolHold> hold;
        if (state.range(1) != 0)
            hold.emplace(kHoldMs);
        GuiStallProbe probe;
        hud.showNotice(QStringLiteral("无法开始录音：Timeout"));
        const bool shown = TestEnv::waitFor([&] { return hud.alpha() == 1.0; }, kGuardMs);
        hud.hide(true);
        if (!shown || !TestEnv::waitFor([&] { return !hud.isShowing(); }, kGuardMs)) {
            state.SkipWithError("the notice did not come and go");
            return;
        }
        wait = std::max(wait, probe.longestWaitMs());
        stall = std::max(stall, probe.longestMs());
    }
    state.counters["longest_wait_ms"] = double(wait);
    state.counters["longest_stall_ms"] = double(stall);
}
BENCHMARK(BM_NoticeFade)
    ->ArgsProduct({ { 0, 1, 8 }, { 0, 1 } })
    ->ArgNames({ "loops_per_core", "pool_held" })
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}

BenchSetup benchSetup()
{
    BenchSetup setup;
    setup.widgets = true;
    setup.platform = "xcb";
    setup.forcePlatform = true;
    return setup;
}
