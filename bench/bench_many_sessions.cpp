// The program itself started with many saved sessions: the time until the
// interpreting window is painted, then until the saved-session page of the
// settings is painted (each with the GUI thread's CPU time), and the
// resident memory once idle, against the same program with 18 sessions,
// and the time the program takes to end after it printed its figures.
//
//   build/bench/bench_many_sessions [--program PATH] [--benchmark_filter=...]
//
// Each run writes a settings file with a signed-in user, a token and the
// sessions (three transcript lines each) into fresh folders and starts the
// program on Qt's offscreen platform with PX_BENCH_PROBE=live-and-history;
// the program measures itself and quits. BM_ProgramFirstStartAfterUpdate
// keeps the sessions where an earlier version kept them, in the settings
// file, so that the program first moves them into its store. No server is needed, and none may
// answer on the built-in server address (the user-info refresh would sign
// in another user): with a development server running, start it apart,
//   unshare -rn sh -c 'ip link set lo up; scripts/test-env build/bench/bench_many_sessions'

#include "BenchMain.h"
#include "BenchSessions.h"
#include "platform/core/Defaults.h"
#include "records/PXHistoryListModel.h"
#include "records/PersistKeys.h"
#include "records/UserBaseModel.h"
#include "records/UserKeys.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

QString& programPath()
{
    static QString path;
    return path;
}

// The settings file of a signed-in user into `home`/config, and `count`
// saved sessions written through the program's own store into `home`/data
// (or, inSettings, into the settings file as an earlier version kept them).
void writeSettings(const QString& home, int count, bool inSettings = false)
{
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toUtf8());
    Defaults defaults;
    UserBaseModel user;
    user.userId = QStringLiteral("bench");
    user.account = QStringLiteral("bench");
    UserBaseModel::store(defaults, user);
    defaults.setString(PersistKeys::loginToken, QStringLiteral("bench-token"));
    defaults.setString(PersistKeys::toDayTime, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    if (inSettings) {
        QJsonArray list;
        for (const PXHistoryListModel& session : benchSessions(count))
            list.append(session.toJson());
        defaults.setValue(PersistKeys::historyListKey(defaults).key, list);
    } else {
        PersistKeys::historyListKey(defaults).write(benchSessions(count));
    }
}

struct Figures {
    double windowMs = 0, windowCpuMs = 0, historyMs = 0, historyCpuMs = 0, rows = 0;
    double idleKiB = 0, windowKiB = 0, historyKiB = 0;
    double exitMs = 0; // from the figures to the program's end
};

std::optional<Figures> runProgram(int sessions, bool inSettings = false)
{
    QTemporaryDir home;
    writeSettings(home.path(), sessions, inSettings);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("USER"), QStringLiteral("bench-%1").arg(QCoreApplication::applicationPid()));
    env.insert(QStringLiteral("PX_BENCH_PROBE"), QStringLiteral("live-and-history"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(programPath(), {});
    // The figures, then the time the program takes to end once it printed
    // them (it quits right after).
    QByteArray out8;
    QDeadlineTimer deadline(120000);
    while (!out8.contains("bench window_ms=") && program.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        program.waitForReadyRead(200);
        out8 += program.readAll();
    }
    QElapsedTimer exiting;
    exiting.start();
    if (!program.waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 1000)))) {
        program.kill();
        program.waitForFinished(5000);
    }
    const double exitMs = double(exiting.elapsed());
    out8 += program.readAll();
    const QString out = QString::fromUtf8(out8);
    if (qEnvironmentVariableIsSet("PX_BENCH_SHOW_OUTPUT"))
        std::fprintf(stderr, "%s\n", qPrintable(out.right(4000)));
    static const QRegularExpression line(QStringLiteral(
        "bench window_ms=(\\d+) window_cpu_ms=([\\d.]+) history_ms=(\\d+) history_cpu_ms=([\\d.]+) rows=(\\d+) "
        "rss_idle_kb=(\\d+) rss_window_kb=(\\d+) rss_history_kb=(\\d+)"));
    const QRegularExpressionMatch m = line.match(out);
    if (!m.hasMatch()) {
        std::fprintf(stderr, "%s\n", qPrintable(out.right(2000)));
        return std::nullopt;
    }
    Figures f;
    f.windowMs = m.captured(1).toDouble();
    f.windowCpuMs = m.captured(2).toDouble();
    f.historyMs = m.captured(3).toDouble();
    f.historyCpuMs = m.captured(4).toDouble();
    f.rows = m.captured(5).toDouble();
    f.idleKiB = m.captured(6).toDouble();
    f.windowKiB = m.captured(7).toDouble();
    f.historyKiB = m.captured(8).toDouble();
    f.exitMs = exitMs;
    return f;
}

void report(benchmark::State& state, const Figures& f, double baselineIdleKiB)
{
    state.counters["window_ms"] = f.windowMs;
    state.counters["window_cpu_ms"] = f.windowCpuMs;
    state.counters["history_ms"] = f.historyMs;
    state.counters["history_cpu_ms"] = f.historyCpuMs;
    state.counters["rows"] = f.rows;
    state.counters["idle_MB"] = f.idleKiB / 1024.0;
    state.counters["after_history_MB"] = f.historyKiB / 1024.0;
    state.counters["exit_ms"] = f.exitMs;
    if (baselineIdleKiB > 0)
        state.counters["idle_extra_MB"] = (f.idleKiB - baselineIdleKiB) / 1024.0;
}

double& baselineIdle()
{
    static double kib = 0;
    return kib;
}

// Manual time: the interpreting window's opening.
void BM_ProgramWithSavedSessions(benchmark::State& state)
{
    const int sessions = int(state.range(0));
    Figures last;
    for (auto _ : state) {
        const std::optional<Figures> f = runProgram(sessions);
        if (!f) {
            state.SkipWithError("the program gave no figures");
            return;
        }
        state.SetIterationTime(f->windowMs / 1000.0);
        last = *f;
    }
    if (last.rows != sessions)
        state.SkipWithError("the saved-session page does not show every session");
    if (sessions <= 18)
        baselineIdle() = last.idleKiB;
    report(state, last, sessions > 18 ? baselineIdle() : 0);
}
BENCHMARK(BM_ProgramWithSavedSessions)
    ->Arg(18)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The first start after the update: the sessions still in the settings
// file. Manual time: the saved-session page's opening (an earlier version
// moved the list there, on the GUI thread); window_ms is the interpreting
// window's opening meanwhile.
void BM_ProgramFirstStartAfterUpdate(benchmark::State& state)
{
    const int sessions = int(state.range(0));
    Figures last;
    for (auto _ : state) {
        const std::optional<Figures> f = runProgram(sessions, true);
        if (!f) {
            state.SkipWithError("the program gave no figures");
            return;
        }
        state.SetIterationTime(f->historyMs / 1000.0);
        last = *f;
    }
    if (last.rows != sessions)
        state.SkipWithError("the saved-session page does not show every session");
    report(state, last, 0);
}
BENCHMARK(BM_ProgramFirstStartAfterUpdate)->Arg(10000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}

BenchSetup benchSetup()
{
    BenchSetup setup;
    setup.applicationName = QStringLiteral("corvel");
    setup.options = { QStringLiteral("--program") };
    setup.ready = [] {
        programPath() = Bench::option(QStringLiteral("--program"));
        if (programPath().isEmpty())
            programPath() = QCoreApplication::applicationDirPath() + QStringLiteral("/../corvel");
    };
    return setup;
}
