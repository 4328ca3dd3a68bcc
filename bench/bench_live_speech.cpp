// The CPU of a live cloud-recognition session against the cost of capture
// alone, and the time from the end of speech to the service's final result,
// in the same run, run by hand under scripts/test-env (or in a desktop
// session). A null sink is the default input; the recorder captures it for
// PX_BENCH_SECONDS seconds (30 unless set): once on its own and once feeding
// a continuous recognition that talks to the development server's speech
// peer, both with nothing playing (a quiet room), and once more with a tone
// of 1 s in every 2.5 s played into the sink (speech and pauses). Each
// reports the process's CPU in percent of one core; the session rows also
// give their ratio to capture alone and the speech thread's own CPU. The
// speech row gives, per utterance, the time from the first quiet frame
// captured after the tone to the final result's arrival: median, mean and
// largest. The peer ends an utterance after 600 ms of quiet frames, the
// first of them included, so about 580 ms is the floor. The sound server's
// default input is put back afterwards.
//
//   scripts/test-env build/bench/bench_live_speech --benchmark_repetitions=3
#include "BenchMain.h"
#include "BenchSoundServer.h"
#include "speech/audio/PXRecorderManager.h"
#include "speech/audio/PulseCaptureBackend.h"
#include "speech/spx/AudioConfig.h"
#include "speech/spx/PushAudioInputStream.h"
#include "speech/spx/SpeechRecognizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using BenchSoundServer::cpuSeconds;
using BenchSoundServer::pactl;

// The tone's rhythm in the speech benchmark, and what counts as loud.
constexpr int kToneMs = 1000;
constexpr int kQuietMs = 1500;
constexpr int kLoudPeak = 2000;
// Frames of tone before a quiet frame counts as the end of speech.
constexpr int kMinimumLoudFrames = 20;

int benchSeconds()
{
    return qEnvironmentVariableIsSet("PX_BENCH_SECONDS") ? qEnvironmentVariableIntValue("PX_BENCH_SECONDS") : 30;
}

// The quiet input and the development server, shared by both benchmarks.
struct Setup {
    QString oldSource;
    QString sink;
    QProcess server;
    int port = 0;

    bool start()
    {
        oldSource = pactl({ QStringLiteral("get-default-source") });
        sink = pactl({ QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
            QStringLiteral("sink_name=px_live_bench"),
            QStringLiteral("sink_properties=device.description=PxLiveBench") });
        if (sink.isEmpty())
            return false;
        pactl({ QStringLiteral("set-default-source"), QStringLiteral("px_live_bench.monitor") });
        server.start(QStringLiteral(PX_DEVSERVER_PATH), { QStringLiteral("--port"), QStringLiteral("0") });
        if (!server.waitForStarted(10000))
            return false;
        QByteArray out;
        const Clock::time_point end = Clock::now() + std::chrono::seconds(20);
        static const QRegularExpression listening(QStringLiteral("listening on (\\d+)"));
        while (Clock::now() < end) {
            server.waitForReadyRead(200);
            out += server.readAllStandardOutput();
            const QRegularExpressionMatch m = listening.match(QString::fromUtf8(out));
            if (m.hasMatch()) {
                port = m.captured(1).toInt();
                return true;
            }
        }
        return false;
    }

    ~Setup()
    {
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            if (!server.waitForFinished(5000))
                server.kill();
        }
        if (!oldSource.isEmpty())
            pactl({ QStringLiteral("set-default-source"), oldSource });
        if (!sink.isEmpty())
            pactl({ QStringLiteral("unload-module"), sink });
    }
};

// CPU seconds the speech thread (the thread named "speech") has used, or a
// negative value while there is none.
double speechThreadSeconds()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "speech")
            continue;
        QFile stat(tasks.filePath(task + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        // The fields after the name in parentheses: utime and stime are the
        // 12th and 13th of them, in clock ticks.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            return -1;
        return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
    }
    return -1;
}

Setup* g_setup = nullptr;
double g_captureAlone = 0;

// Captures for the bench's time, handing each frame to onFrame; the CPU of
// the process over that time in percent of one core, or a negative value.
double capture(const std::function<void(QByteArrayView)>& onFrame, std::atomic<uint64_t>& frames)
{
    PXRecorderManager manager(
        []() -> std::unique_ptr<AudioCaptureBackend> { return std::make_unique<PulseCaptureBackend>(); });
    manager.setAudioDataSubject([&](QByteArrayView frame) {
        frames.fetch_add(1);
        onFrame(frame);
    });
    const double cpuBefore = cpuSeconds();
    const Clock::time_point start = Clock::now();
    if (!manager.recorder().start())
        return -1;
    const Clock::time_point end = start + std::chrono::seconds(benchSeconds());
    while (Clock::now() < end) {
        QCoreApplication::processEvents();
        QThread::msleep(200);
    }
    manager.recorder().stop(true);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    return 100.0 * (cpuSeconds() - cpuBefore) / wall;
}

void BM_CaptureAlone(benchmark::State& state)
{
    if (!g_setup) {
        state.SkipWithError("no sound server or development server (run under scripts/test-env)");
        return;
    }
    for (auto _ : state) {
        std::atomic<uint64_t> frames { 0 };
        const double cpu = capture([](QByteArrayView) {}, frames);
        if (cpu < 0) {
            state.SkipWithError("capture did not start");
            return;
        }
        g_captureAlone = cpu;
        state.counters["frames"] = double(frames.load());
        state.counters["cpu_percent"] = cpu;
    }
}

// A continuous recognition with the development server's speech peer, fed
// by the capture for the bench's time. onFrame sees each frame first (on the
// capturing thread); onFinal runs on the speech thread with every final
// result. Reports the CPU and the counts on state.
void runSession(
    benchmark::State& state, const std::function<void(QByteArrayView)>& onFrame, const std::function<void()>& onFinal)
{
    auto stream = spx::PushAudioInputStream::create();
    auto config = spx::SpeechConfig::fromSubscription(QStringLiteral(PX_BENCH_SPEECH_KEY), QStringLiteral("local"));
    config->setEndpoint(QStringLiteral("ws://127.0.0.1:%1/speech/recognition/conversation/cognitiveservices/"
                                       "v1?language=zh-CN&format=simple")
                            .arg(g_setup->port));
    config->setSpeechRecognitionLanguage(QStringLiteral("zh-CN"));
    auto recognizer = spx::SpeechRecognizer::create(config, spx::AudioConfig::fromStreamInput(stream));
    // Errors only: the end of the stream at the close may report itself.
    std::atomic<int> errors { 0 };
    recognizer->addCanceledHandler([&](spx::Recognizer&, const spx::CanceledEventArgs& e) {
        if (e.reason == spx::CancellationReason::Error)
            errors.fetch_add(1);
    });
    recognizer->addRecognizedHandler([&](spx::Recognizer&, const spx::RecognitionEventArgs&) { onFinal(); });
    if (!recognizer->startContinuousRecognition()) {
        state.SkipWithError("the recognition did not start");
        return;
    }
    std::atomic<uint64_t> frames { 0 };
    // The speech thread takes its name a moment after it starts.
    double speechBefore = speechThreadSeconds();
    for (int i = 0; i < 100 && speechBefore < 0; ++i) {
        QThread::msleep(10);
        speechBefore = speechThreadSeconds();
    }
    const Clock::time_point start = Clock::now();
    const double cpu = capture(
        [&](QByteArrayView frame) {
            onFrame(frame);
            stream->write(frame.data(), frame.size());
        },
        frames);
    const double speechAfter = speechThreadSeconds();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    stream->close();
    recognizer->stopContinuousRecognition();
    recognizer.reset();
    if (cpu < 0) {
        state.SkipWithError("capture did not start");
        return;
    }
    state.counters["frames"] = double(frames.load());
    state.counters["errors"] = double(errors.load());
    state.counters["cpu_percent"] = cpu;
    if (speechBefore >= 0 && speechAfter >= 0)
        state.counters["speech_thread_cpu_percent"] = 100.0 * (speechAfter - speechBefore) / wall;
    if (g_captureAlone > 0)
        state.counters["ratio_to_capture_alone"] = cpu / g_captureAlone;
}

void BM_CaptureWithSpeechSession(benchmark::State& state)
{
    if (!g_setup) {
        state.SkipWithError("no sound server or development server (run under scripts/test-env)");
        return;
    }
    for (auto _ : state)
        runSession(
            state, [](QByteArrayView) {}, [] {});
}

// Where the speech ended, seen from the captured frames, and how long each
// final result came after it.
class EndOfSpeech {
public:
    // On the capturing thread.
    void frame(QByteArrayView frame)
    {
        const auto* samples = reinterpret_cast<const int16_t*>(frame.data());
        int peak = 0;
        for (qsizetype i = 0; i < frame.size() / 2; ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        if (peak >= kLoudPeak) {
            ++m_loudRun;
            return;
        }
        if (m_loudRun >= kMinimumLoudFrames) {
            QMutexLocker lock(&m_mutex);
            m_end = Clock::now();
            m_pending = true;
        }
        m_loudRun = 0;
    }
    // On the speech thread: a final result for the last utterance.
    void final()
    {
        QMutexLocker lock(&m_mutex);
        if (!m_pending)
            return;
        m_pending = false;
        m_delays.push_back(std::chrono::duration<double, std::milli>(Clock::now() - m_end).count());
    }
    std::vector<double> delays()
    {
        QMutexLocker lock(&m_mutex);
        std::vector<double> sorted = m_delays;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

private:
    int m_loudRun = 0;
    QMutex m_mutex;
    Clock::time_point m_end;
    bool m_pending = false;
    std::vector<double> m_delays;
};

void BM_EndOfSpeechToFinal(benchmark::State& state)
{
    if (!g_setup) {
        state.SkipWithError("no sound server or development server (run under scripts/test-env)");
        return;
    }
    QProcess tone;
    tone.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--play-tone"), QStringLiteral("px_live_bench"), QString::number(kToneMs),
            QString::number(kQuietMs) });
    if (!tone.waitForStarted(5000) || !tone.waitForReadyRead(5000) || !tone.readLine().startsWith("playing")) {
        state.SkipWithError("the tone could not be played");
        return;
    }
    for (auto _ : state) {
        EndOfSpeech speech;
        runSession(
            state, [&](QByteArrayView frame) { speech.frame(frame); }, [&] { speech.final(); });
        const std::vector<double> delays = speech.delays();
        state.counters["utterances"] = double(delays.size());
        if (!delays.empty()) {
            state.counters["end_to_final_median_ms"] = delays[delays.size() / 2];
            state.counters["end_to_final_mean_ms"]
                = std::accumulate(delays.begin(), delays.end(), 0.0) / double(delays.size());
            state.counters["end_to_final_max_ms"] = delays.back();
        }
    }
    tone.closeWriteChannel();
    if (!tone.waitForFinished(3000)) {
        tone.kill();
        tone.waitForFinished(3000);
    }
}

BENCHMARK(BM_CaptureAlone)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_CaptureWithSpeechSession)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_EndOfSpeechToFinal)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}

BenchSetup benchSetup()
{
    BenchSetup setup;
    setup.early = [](int argc, char** argv) -> std::optional<int> {
        if (argc == 5 && std::strcmp(argv[1], "--play-tone") == 0)
            return BenchSoundServer::playTone(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
        return std::nullopt;
    };
    setup.around = [](const std::function<void()>& runBenchmarks) {
        Setup shared;
        if (shared.start())
            g_setup = &shared;
        runBenchmarks();
        g_setup = nullptr;
    };
    return setup;
}
