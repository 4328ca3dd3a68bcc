// Hot key to frozen panel: Super+J is pressed through the XTest extension and
// the time is taken until the dimmed panel of the screen is mapped and
// exposed (window list read, screen pictured and dimmed, panel shown). Needs
// an X server on $DISPLAY; the figure the program promises is for a
// 1920 x 1080 screen:
//   Xvfb :199 -screen 0 1920x1080x24 & DISPLAY=:199 build/bench/bench_snip_hotkey
#include "BenchMain.h"
#include "BenchSnip.h"
#include "screen/SnipWindow.h"
#include "screen/SnipWindowController.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>

namespace {

void pressSuperJ(Display* dpy)
{
    const KeyCode super = XKeysymToKeycode(dpy, XK_Super_L);
    const KeyCode j = XKeysymToKeycode(dpy, XK_j);
    XTestFakeKeyEvent(dpy, super, True, 0);
    XTestFakeKeyEvent(dpy, j, True, 0);
    XTestFakeKeyEvent(dpy, j, False, 0);
    XTestFakeKeyEvent(dpy, super, False, 0);
    XFlush(dpy);
}

bool spinUntil(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

void BM_HotKeyToFrozenPanel(benchmark::State& state)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs an X server");
        return;
    }
    BenchSnip parts;
    parts.signIn();
    SnipManager& snip = parts.snip;
    auto key = parts.hotKeys.add(QStringLiteral("J"), HotKeyRegistrar::Command, [&snip] { snip.startCapture(); });
    Display* dpy = XOpenDisplay(nullptr);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        pressSuperJ(dpy);
        const bool shown = spinUntil(
            [&] {
                if (!snip.isWorking || snip.controllers.isEmpty())
                    return false;
                SnipWindow* panel = snip.controllers.first()->window();
                return panel && panel->windowHandle() && panel->windowHandle()->isExposed();
            },
            5000);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (!shown)
            state.SkipWithError("the panel did not show");
        state.PauseTiming();
        snip.endCapture();
        spinUntil([] { return false; }, 100);
        state.ResumeTiming();
    }
    const QSize size = QGuiApplication::primaryScreen()->size();
    state.counters["screen_w"] = size.width();
    state.counters["screen_h"] = size.height();
    XCloseDisplay(dpy);
}
BENCHMARK(BM_HotKeyToFrozenPanel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}

BenchSetup benchSetup()
{
    BenchSetup setup;
    setup.widgets = true;
    setup.platform = "xcb";
    return setup;
}
