// A live session on an engine that delivers text without translation, its
// texts translated by the operator's text translation through the REST
// client, against a translation service on loopback that answers at once
// ("quick") or 4 s after each request came in. The engine speaks like the
// development server's recogniser: an interim text every half second for
// two seconds, the final text at the end, the next sentence 0.6 s later
// (2.6 s a sentence). The session runs in real time; once every final's
// translation is on a row (or 25 s after the last final, past the 20 s time
// limit) the session is stopped and its rows read.
//
// Counters: posts per sentence (requests the service received over
// sentences); finals posted (of all sentences); the delay from a final text
// to the row that shows its translation (mean and largest, over the finals
// that got there); finals whose translation never reached a row; rows saved;
// rows that hold their own sentence's translation in spoken order.
//
//   build/bench/bench_slow_translation --benchmark_filter=...
#include "BenchMain.h"
#include "ReportingEngine.h"
#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/SecretStore.h"
#include "records/UserSession.h"
#include "speech/session/LiveSession.h"
#include "speech/session/LiveSessionParts.h"
#include "speech/session/SubtitleRows.h"
#include "support/ScriptedHttpPeer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kInterims = 4;
constexpr int kTextEveryMs = 500;
constexpr int kPauseMs = 600;
constexpr int kSettleMs = 25000;
const QString kPath = QStringLiteral("/translation_en_zh");

QString interimText(int k, int i)
{
    QString text = QStringLiteral("Sentence %1").arg(k);
    for (int w = 0; w < i; ++w)
        text += QStringLiteral(" word%1").arg(w);
    return text;
}
QString finalText(int k)
{
    return interimText(k, kInterims) + QStringLiteral(" ends here.");
}
QString translationOf(const QString& text)
{
    return QStringLiteral("译") + text;
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void session(benchmark::State& state)
{
    const int sentences = int(state.range(0));
    const int serviceMs = int(state.range(1));

    ScriptedHttpPeer service;
    if (!service.start()) {
        state.SkipWithError("the translation service could not listen");
        return;
    }
    service.setResponder([serviceMs](const RecordedRequest& r) {
        const QString text = QJsonDocument::fromJson(r.body).object().value("text").toString();
        return std::optional(
            ScriptedReply::json(QJsonObject { { "text", text }, { "translated_text", translationOf(text) } })
                .after(serviceMs));
    });
    Defaults& defaults = Bench::settings();
    SecretStore secrets;
    secrets.setBackend(SecretStore::makeMemoryBackend());
    UserSession users(defaults, secrets);
    Endpoints endpoints = Endpoints::fromBuild();
    endpoints.translateURL = service.origin();
    FNetworkTool network(users, endpoints);

    QHash<QString, int> sentenceOf; // a final's translation -> its sentence
    for (int k = 1; k <= sentences; ++k)
        sentenceOf.insert(translationOf(finalText(k)), k);

    for (auto _ : state) {
        LiveSession live(defaults);
        ReportingEngine* engine = nullptr;
        LiveSession::Parts parts;
        parts.engines = ReportingEngine::factory(&engine);
        parts.translator = LiveSessionParts::textTranslator(endpoints, defaults, network);
        live.setParts(parts);
        LiveSessionConfig config;
        config.engine = LiveEngineKind::cloudRecognition;
        config.source.translationKey = QStringLiteral("en");
        config.target.translationKey = QStringLiteral("zh-Hans");
        SubtitleRows rows;
        service.clear();

        QElapsedTimer clock;
        clock.start();
        QHash<int, qint64> finalAt;
        QHash<int, qint64> translatedAt;
        auto seen = [&](int index) {
            const PXTranslationHistoryDetailsModel* row = rows.rowAt(index);
            const int k = row ? sentenceOf.value(row->resultText) : 0;
            if (k && !translatedAt.contains(k))
                translatedAt.insert(k, clock.elapsed());
        };
        QObject::connect(&rows, &SubtitleRows::rowAppended, &rows, seen);
        QObject::connect(&rows, &SubtitleRows::rowReplaced, &rows, seen);
        if (!live.start(config, &rows)) {
            state.SkipWithError("the session did not start");
            return;
        }
        QCoreApplication::processEvents();

        // The speech, in real time.
        QList<std::pair<qint64, std::pair<QString, bool>>> speech;
        for (int k = 1; k <= sentences; ++k) {
            const qint64 start = qint64(k - 1) * (kInterims * kTextEveryMs + kPauseMs);
            for (int i = 0; i < kInterims; ++i)
                speech.append({ start + i * kTextEveryMs, { interimText(k, i + 1), false } });
            speech.append({ start + kInterims * kTextEveryMs, { finalText(k), true } });
        }
        int next = 0;
        int lastFinal = 0;
        QTimer speaker;
        QObject::connect(&speaker, &QTimer::timeout, &speaker, [&] {
            while (next < speech.size() && speech[next].first <= clock.elapsed()) {
                const auto& [text, isFinal] = speech[next].second;
                engine->delegate->engineText(text, isFinal);
                if (isFinal)
                    finalAt.insert(++lastFinal, clock.elapsed());
                ++next;
            }
        });
        speaker.start(10);
        while (next < speech.size())
            runFor(50);
        speaker.stop();
        QElapsedTimer settle;
        settle.start();
        while (translatedAt.size() < sentences && settle.elapsed() < kSettleMs)
            runFor(50);
        live.stop();
        while (live.isActive())
            runFor(50);

        int posts = 0;
        int finalsPosted = 0;
        for (const RecordedRequest& r : service.requestsTo(kPath)) {
            ++posts;
            const QString text = QJsonDocument::fromJson(r.body).object().value("text").toString();
            finalsPosted += sentenceOf.contains(translationOf(text));
        }
        double delaySum = 0;
        qint64 delayMax = 0;
        for (auto it = translatedAt.begin(); it != translatedAt.end(); ++it) {
            const qint64 delay = std::max<qint64>(0, it.value() - finalAt.value(it.key()));
            delaySum += double(delay);
            delayMax = std::max(delayMax, delay);
        }
        int inOrder = 0;
        for (int k = 1; k <= sentences && k <= rows.count(); ++k)
            inOrder += rows.rows()[k - 1].resultText == translationOf(finalText(k));
        state.counters["posts_per_sentence"] = double(posts) / sentences;
        state.counters["finals_posted"] = double(finalsPosted) / sentences;
        state.counters["final_to_row_ms_mean"] = translatedAt.isEmpty() ? 0 : delaySum / double(translatedAt.size());
        state.counters["final_to_row_ms_max"] = double(delayMax);
        state.counters["finals_never_translated"] = double(sentences - int(translatedAt.size()));
        state.counters["rows_saved"] = double(rows.count());
        state.counters["rows_in_spoken_order"] = double(inOrder);
    }
}

}

BenchSetup benchSetup()
{
    BenchSetup setup;
    setup.applicationName = QStringLiteral("bench_slow_translation");
    return setup;
}

// Sentences, the service's answer time in ms.
BENCHMARK(session)
    ->Args({ 30, 0 })
    ->Args({ 30, 4000 })
    ->Args({ 60, 4000 })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
