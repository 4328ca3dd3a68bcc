/*
 * Measures the running program from inside when the environment asks for it, and prints the
 * figures as one line on stdout. One probe opens two windows in turn and takes the wall time, CPU
 * time and memory of each; the other lets the start go on as usual and samples the GUI thread with
 * a timer. Either one ends the program once its line is out, so a launch gives one result.
 */
#include "program/BenchProbe.h"

#include "app/AppDelegate.h"
#include "app/PXGlobalOptionManager.h"
#include "platform/core/ProcessMemory.h"
#include "platform/ui/FirstFrame.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "program/Program.h"
#include "program/SettingsFileMove.h"
#include "settings/RowTableView.h"
#include "settings/SubtitleExportVC.h"
#include "settings/SubtitleExportView.h"
#include "speech/audio/RecordingTool.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

// CPU time of the GUI thread, in milliseconds.
double threadCpuMs()
{
    timespec t {};
    // This clock counts the calling thread alone: work done on other threads shows in the wall
    // time but not here.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

void measure(Program& program)
{
    const long idle = ProcessMemory::residentKiB();

    QElapsedTimer clock;
    clock.start();
    double cpu = threadCpuMs();
    PXGlobalOptionManager& options = program.options();
    options.openTranslateWindow();
    WindowHost* live = options.translateWindow();
    // repaint() paints at once instead of queueing it; the events handled next let posted work
    // count towards the window's time too.
    live->repaint();
    QCoreApplication::processEvents();
    const qint64 windowMs = clock.elapsed();
    const double windowCpu = threadCpuMs() - cpu;
    const long afterWindow = ProcessMemory::residentKiB();

    clock.restart();
    cpu = threadCpuMs();
    auto* host = new WindowHost();
    auto* main = new ViewController();
    main->setPreferredContentSize(QSize(900, 500));
    host->setContentController(main);
    auto* page = new SubtitleExportVC(program.desktop(), program.recordings(), program.defaults(), main);
    // The page fills the host's lower right part: 200 + 700 = 900 and 40 + 460 = 500, the
    // preferred size set above.
    page->setGeometry(200, 40, 700, 460);
    page->loadViewIfNeeded();
    page->show();
    host->show();
    page->beginAppearance();
    page->contentView()->mTableView()->viewport()->repaint();
    QCoreApplication::processEvents();
    const qint64 historyMs = clock.elapsed();
    const double historyCpu = threadCpuMs() - cpu;
    // Read after the clocks have stopped, so that the count adds nothing to the times.
    const int rows = page->contentView()->mTableView()->numberOfRows();
    const long afterHistory = ProcessMemory::residentKiB();

    std::printf("bench window_ms=%lld window_cpu_ms=%.1f history_ms=%lld history_cpu_ms=%.1f rows=%d "
                "rss_idle_kb=%ld rss_window_kb=%ld rss_history_kb=%ld\n",
        static_cast<long long>(windowMs), windowCpu, static_cast<long long>(historyMs), historyCpu, rows, idle,
        afterWindow, afterHistory);
    std::fflush(stdout);
    // The window goes while the services its page was built with are still there; the quit comes
    // after.
    delete host;
    program.appDelegate().quit();
}

// The start with a move out of the settings file (or without one, to hold
// it against): the longest the GUI thread went without running its events
// (a timer every 10 ms), from here until the move has ended and the program
// has been idle for a second, the time to the move's end, and the resident
// memory then.
void watchSettingsMove(Program& program)
{
    auto* tick = new QTimer(qApp);
    tick->setTimerType(Qt::PreciseTimer);
    tick->setInterval(10);
    // The state is shared because the timer's slot outlives this function; the slot copies the
    // pointers and changes what they point to.
    auto since = std::make_shared<QElapsedTimer>();
    auto clock = std::make_shared<QElapsedTimer>();
    auto longest = std::make_shared<qint64>(0);
    auto drawn = std::make_shared<bool>(false);
    auto movedMs = std::make_shared<qint64>(-1);
    since->start();
    clock->start();
    // A tick that comes 150 ms after the last one counts as a stall of 140 ms, since 10 ms is the
    // normal gap.
    QObject::connect(tick, &QTimer::timeout, tick, [=] {
        *longest = std::max(*longest, since->restart() - 10);
        // startSettingsMove makes the move a direct child of qApp and it is deleted when done, so
        // finding none means it has ended or there was none.
        const bool moving = qApp->findChild<SettingsFileMove*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
        // Set once, as -1 stands for "not ended yet". The first frame must be drawn because the
        // move starts only after it.
        if (*movedMs < 0 && *drawn && !moving && clock->elapsed() >= 2000)
            *movedMs = clock->elapsed();
        // With the end noted at 2000 ms, the line is printed at the first tick from 3000 ms on.
        if (*movedMs >= 0 && clock->elapsed() >= *movedMs + 1000) {
            tick->stop();
            std::printf("bench move_stall_ms=%lld moved_ms=%lld rss_after_kb=%ld\n", static_cast<long long>(*longest),
                static_cast<long long>(*movedMs), ProcessMemory::residentKiB());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
    });
    tick->start();
    FirstFrame::after(program.appDelegate().window(), [drawn] { *drawn = true; });
}

}

namespace BenchProbe {

void runIfAsked(Program& program)
{
    // This probe starts at once, without the settling time below, because stalls during the start
    // are what it looks for.
    if (qEnvironmentVariable("PX_BENCH_PROBE") == QStringLiteral("settings-move"))
        watchSettingsMove(program);
    if (qEnvironmentVariable("PX_BENCH_PROBE") != QStringLiteral("live-and-history"))
        return;
    // The start settles first (home's first requests, the fonts).
    QTimer::singleShot(2000, qApp, [&program] { measure(program); });
}

}
