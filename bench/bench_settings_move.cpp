// The one-time move of saved sessions out of the settings file of an
// earlier version: 10,000 sessions (three transcript lines each) in the
// settings file, moved into the session store by its first use, and the
// number of file syncs the move asks for (counted with strace when it is
// installed: run under `strace -f -c -e trace=fsync,fdatasync,syncfs`).
//
//   build/bench/bench_settings_move [--benchmark_filter=...]
//
// Each round starts from fresh folders.

#include "BenchMain.h"
#include "BenchSessions.h"
#include "platform/core/Defaults.h"
#include "records/SavedSessionStore.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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

}

BenchSetup benchSetup()
{
    BenchSetup setup;
    setup.applicationName = QStringLiteral("corvel-bench");
    return setup;
}
