// The one-time move of saved sessions out of the settings file of an
// earlier version: 10,000 sessions (three transcript lines each) in the
// settings file, moved into the session store by its first use, and the
// number of file syncs the move asks for (counted with strace when it is
// installed: run under `strace -f -c -e trace=fsync,fdatasync,syncfs`).
//
//   build/bench/bench_settings_move [--benchmark_filter=...]
//
// Each round starts from fresh folders.
//
// The GUI thread's part at a start with the list still in the settings file:
// reading the settings file (the list held as its text, against reading it
// whole as an earlier build did), and writing one small setting while the
// list is there (the list's text put back, against the whole document
// written out again), each with the file synced.

#include "BenchMain.h"
#include "BenchSessions.h"
#include "platform/core/Defaults.h"
#include "records/SavedSessionStore.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QString kKey = QStringLiteral("historysbench");

void BM_MoveSessionsOutOfTheSettingsFile(benchmark::State& state)
{
    const int count = int(state.range(0));
    QJsonArray list;
    for (const PXHistoryListModel& session : benchSessions(count))
        list.append(session.toJson());
    for (auto _ : state) {
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
        Defaults defaults;
        defaults.setValue(kKey, list);
        defaults.reload();
        QElapsedTimer clock;
        clock.start();
        const qsizetype moved = SavedSessionStore(defaults, kKey).entries().size();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (moved != count || defaults.contains(kKey))
            state.SkipWithError("not every session was moved");
    }
    state.counters["sessions"] = double(count);
}
BENCHMARK(BM_MoveSessionsOutOfTheSettingsFile)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The settings file of an earlier version: 10,000 sessions and a few small
// settings, in fresh folders.
struct OldSettings {
    QTemporaryDir home;
    std::unique_ptr<Defaults> defaults;
    explicit OldSettings(const QJsonArray& list)
    {
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
        defaults = std::make_unique<Defaults>();
        defaults->setString(QStringLiteral("login_user"), QStringLiteral("bench"));
        defaults->setValue(kKey, list);
        defaults->reload();
    }
};

QJsonArray oldList()
{
    QJsonArray list;
    for (const PXHistoryListModel& session : benchSessions(10000))
        list.append(session.toJson());
    return list;
}

// range(0): 1 reads the list as well, as an earlier build did.
void BM_ReadTheSettingsFile(benchmark::State& state)
{
    const bool whole = state.range(0) == 1;
    OldSettings settings(oldList());
    for (auto _ : state) {
        settings.defaults->reload();
        if (whole)
            benchmark::DoNotOptimize(settings.defaults->value(kKey));
    }
    state.SetLabel(whole ? "the list read" : "the list held as text");
}
BENCHMARK(BM_ReadTheSettingsFile)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

// range(0): 1 with the list read into the document first.
void BM_WriteASettingBesideTheList(benchmark::State& state)
{
    const bool whole = state.range(0) == 1;
    OldSettings settings(oldList());
    if (whole)
        benchmark::DoNotOptimize(settings.defaults->value(kKey));
    int i = 0;
    for (auto _ : state) {
        if (!settings.defaults->setString(QStringLiteral("login_user"), QString::number(++i)))
            state.SkipWithError("not written");
    }
    state.SetLabel(whole ? "the whole document written" : "the list's text put back");
}
BENCHMARK(BM_WriteASettingBesideTheList)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

}

BenchSetup benchSetup()
{
    BenchSetup setup;
    setup.applicationName = QStringLiteral("corvel-bench");
    return setup;
}
