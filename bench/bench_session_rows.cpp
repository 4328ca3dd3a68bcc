// What keeping a live session's finished rows on disk as they come costs
// the session: one minute of engine reports (interim results every quarter
// of a second, a final result at the end of each sentence) through the
// session and its subtitle rows, with each finished row handed to the rows'
// journal the way the program wires it, beside the same minute without it.
// The time is the CPU time of the whole process (the journal's writer
// thread included) per minute of session; the counters give what the
// journal wrote per minute: bytes and writes (one per finished row).
#include "BenchMain.h"
#include "ReportingEngine.h"
#include "platform/core/Defaults.h"
#include "speech/session/LiveRowsJournal.h"
#include "speech/session/LiveSession.h"
#include "speech/session/SubtitleRows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Interim results every quarter of a second: a three-second sentence has
// eleven interim results and its final.
constexpr int kInterimsPerSentence = 11;

void oneMinute(LiveEngineDelegate& engine, int sentences, int& sentence)
{
    for (int s = 0; s < sentences; ++s, ++sentence) {
        QString text;
        QString translation;
        for (int i = 0; i <= kInterimsPerSentence; ++i) {
            text += QStringLiteral("word%1 ").arg(i);
            translation += QStringLiteral("词%1").arg(i);
            engine.engineResult(QStringLiteral("Sentence %1: ").arg(sentence) + text,
                QStringLiteral("第%1句：").arg(sentence) + translation, i == kInterimsPerSentence);
        }
        QCoreApplication::sendPostedEvents();
    }
}

void sessionMinute(benchmark::State& state, bool journaled)
{
    const int sentences = int(state.range(0));
    Defaults& defaults = Bench::settings();
    LiveSession session(defaults);
    ReportingEngine* engine = nullptr;
    LiveSession::Parts parts;
    parts.engines = ReportingEngine::factory(&engine);
    session.setParts(parts);
    SubtitleRows rows;
    const QString path = QDir(Bench::home()).filePath(QStringLiteral("recording-bench.rows"));
    std::unique_ptr<LiveRowsJournal> journal;
    if (journaled) {
        journal = std::make_unique<LiveRowsJournal>(path);
        QObject::connect(
            &session, &LiveSession::rowFinished, [&journal](int position, const PXTranslationHistoryDetailsModel& row) {
                if (journal)
                    journal->append(position, row);
            });
    }
    LiveSessionConfig config;
    config.historyTitle = QStringLiteral("同声传译(麦克风)(超精)");
    if (!session.start(config, &rows)) {
        state.SkipWithError("the session did not start");
        return;
    }
    QCoreApplication::sendPostedEvents();
    if (!engine || session.state() != LiveSessionState::running) {
        state.SkipWithError("the session is not running");
        return;
    }
    int sentence = 0;
    qint64 minutes = 0;
    for (auto _ : state) {
        // The journal's thread writes meanwhile, as in a session; its CPU
        // time is the process's. The rows still queued after the last
        // minute (a few of thousands) are written after the timing.
        oneMinute(*engine->delegate, sentences, sentence);
        ++minutes;
    }
    if (journal) {
        journal->close();
        const LiveRowsJournal::Counts counts = journal->counts();
        state.counters["bytes_per_minute"] = double(counts.bytes) / double(minutes);
        state.counters["writes_per_minute"] = double(counts.lines) / double(minutes);
        state.counters["failed_rows"] = double(counts.failed);
    } else {
        state.counters["bytes_per_minute"] = 0;
        state.counters["writes_per_minute"] = 0;
    }
    // Not saved: the bench measures the running session only.
    rows.clear();
    journal.reset();
    QFile::remove(path);
}

void BM_SessionMinute(benchmark::State& state)
{
    sessionMinute(state, false);
}

void BM_SessionMinuteWithRowsJournal(benchmark::State& state)
{
    sessionMinute(state, true);
}

// Sentences per minute: ordinary speech, and a fast speaker.
BENCHMARK(BM_SessionMinute)->Arg(20)->Arg(60)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SessionMinuteWithRowsJournal)->Arg(20)->Arg(60)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}

BenchSetup benchSetup()
{
    return BenchSetup {};
}
