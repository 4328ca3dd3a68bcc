// A long microphone capture, run by hand under scripts/test-env (or in a
// desktop session): a null sink is fed a 440 Hz tone, its monitor becomes the
// default input, and the recorder captures it for PX_SOAK_SECONDS seconds
// (600 unless set). Reports the frames received against the frames the
// elapsed time holds, the server's overflow count (data the client failed to
// take in time) and the process's CPU use in percent of one core.
//
// BM_CaptureBusyBesideReference plays a ramp instead and keeps every core
// busy (one busy loop per core, or PX_SOAK_BUSY_LOOPS) for PX_SOAK_SECONDS (60 unless set), while
// the recorder and the sound server's own recorder (parecord, the reference)
// capture the same source in the same run. For each it reports the samples
// lost and repeated on the way, in frames per minute of capture, read from
// the ramp; for the recorder also its own counters: audio the server let go
// unread, holes, and the frames delivered against the time elapsed.
//
// The tone is played by a child process (this program with --play-tone) into
// a playback stream of its own, so that it works on the PulseAudio daemon and
// on PipeWire's pulse server alike (the latter has no module-sine) and its
// work is not counted in the figures. Whatever way the bench ends (its end,
// a failure, Ctrl+C, SIGTERM), the tone stops, the sound server's default
// input is put back and the modules it loaded are unloaded.
#include "BenchMain.h"
#include "BenchSoundServer.h"
#include "speech/audio/PXRecorderManager.h"
#include "speech/audio/PulseCaptureBackend.h"
#include "support/BusyLoops.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Set by SIGINT, SIGTERM and SIGHUP: the capture ends early and the clean-up
// runs as at a normal end.
volatile std::sig_atomic_t g_stop = 0;

void onStopSignal(int)
{
    g_stop = 1;
}

void catchStopSignals()
{
    struct sigaction action { };
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // A second signal of the same kind ends the process at once.
    action.sa_flags = SA_RESETHAND;
    for (int signal : { SIGINT, SIGTERM, SIGHUP })
        sigaction(signal, &action, nullptr);
}

using BenchSoundServer::cpuSeconds;
using BenchSoundServer::pactl;
using BenchSoundServer::playRamp;
using BenchSoundServer::playTone;

// What the bench changes on the sound server, undone when it goes: the
// tone stopped, the default input put back, the modules it loaded unloaded
// (last first).
struct SoundServerChanges {
    ~SoundServerChanges()
    {
        if (tone.state() != QProcess::NotRunning) {
            tone.closeWriteChannel();
            if (!tone.waitForFinished(3000)) {
                tone.kill();
                tone.waitForFinished(3000);
            }
        }
        if (!oldSource.isEmpty())
            pactl({ QStringLiteral("set-default-source"), oldSource });
        for (auto it = modules.crbegin(); it != modules.crend(); ++it)
            pactl({ QStringLiteral("unload-module"), *it });
    }

    // Loads a module and remembers it; false when the server refused.
    bool load(const QStringList& args)
    {
        const QString index = pactl(QStringList { QStringLiteral("load-module") } + args);
        bool number = false;
        index.toUInt(&number);
        if (number)
            modules.append(index);
        return number;
    }

    bool startTone(const QString& sink, const QString& mode = QStringLiteral("--play-tone"))
    {
        tone.start(QCoreApplication::applicationFilePath(), { mode, sink });
        if (!tone.waitForStarted(5000))
            return false;
        while (tone.state() == QProcess::Running && !tone.canReadLine())
            tone.waitForReadyRead(200);
        return tone.readLine().startsWith("playing");
    }

    QString oldSource;
    QStringList modules;
    QProcess tone;
};

// The soak's length: PX_SOAK_SECONDS, else the default.
int soakSeconds(int fallback)
{
    return qEnvironmentVariableIsSet("PX_SOAK_SECONDS") ? qEnvironmentVariableIntValue("PX_SOAK_SECONDS") : fallback;
}

// A null sink "px_soak" in `format` (module arguments), played into by the
// tone process in `mode` and whose monitor is made the default input; false,
// with the benchmark skipped, when that cannot be done.
bool soakSource(benchmark::State& state, SoundServerChanges& changes, const QStringList& format, const QString& mode)
{
    const QString oldSource = pactl({ QStringLiteral("get-default-source") });
    if (!changes.load(QStringList { QStringLiteral("module-null-sink"), QStringLiteral("sink_name=px_soak") } + format
            + QStringList { QStringLiteral("sink_properties=device.description=PxSoak") })) {
        state.SkipWithError("no sound server (run under scripts/test-env)");
        return false;
    }
    if (!changes.startTone(QStringLiteral("px_soak"), mode)) {
        state.SkipWithError("the tone could not be played");
        return false;
    }
    changes.oldSource = oldSource;
    pactl({ QStringLiteral("set-default-source"), QStringLiteral("px_soak.monitor") });
    return true;
}

// The program's capture of the sound server, with the backend it made.
AudioCaptureFactory pulseCapture(PulseCaptureBackend*& backend)
{
    return [&backend]() -> std::unique_ptr<AudioCaptureBackend> {
        auto made = std::make_unique<PulseCaptureBackend>();
        backend = made.get();
        return made;
    };
}

// Runs the event loop for the soak's length, or until a stop signal.
void soakFor(int seconds)
{
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end && !g_stop) {
        QCoreApplication::processEvents();
        QThread::msleep(200);
    }
}

void BM_CaptureSoak(benchmark::State& state)
{
    const int seconds = soakSeconds(600);
    SoundServerChanges changes;
    if (!soakSource(state, changes, {}, QStringLiteral("--play-tone")))
        return;
    PulseCaptureBackend* backend = nullptr;
    PXRecorderManager manager(pulseCapture(backend));
    std::atomic<uint64_t> frames { 0 };
    std::atomic<int64_t> firstFrameNs { -1 };
    std::atomic<int64_t> lastFrameNs { 0 };
    std::atomic<uint64_t> silentFrames { 0 };
    const Clock::time_point origin = Clock::now();
    manager.setAudioDataSubject([&](QByteArrayView frame) {
        const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin).count();
        int64_t expected = -1;
        firstFrameNs.compare_exchange_strong(expected, now);
        lastFrameNs.store(now);
        frames.fetch_add(1);
        const auto* samples = reinterpret_cast<const int16_t*>(frame.data());
        int peak = 0;
        for (int i = 0; i < frame.size() / 2; ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        if (peak < 100)
            silentFrames.fetch_add(1);
    });

    for (auto _ : state) {
        const double cpuBefore = cpuSeconds();
        const Clock::time_point start = Clock::now();
        if (!manager.recorder().start()) {
            state.SkipWithError("capture did not start");
            break;
        }
        soakFor(seconds);
        const PulseCaptureBackend::Counters counters
            = backend ? backend->counters(5000) : PulseCaptureBackend::Counters {};
        manager.recorder().stop(true);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = cpuSeconds() - cpuBefore;

        const uint64_t got = frames.load();
        // Frames the time between the first and the last frame holds.
        const double span = double(lastFrameNs.load() - firstFrameNs.load()) / 1e9;
        const double expected = span / 0.020 + 1;
        state.counters["seconds"] = wall;
        state.counters["frames"] = double(got);
        state.counters["frames_expected"] = std::round(expected);
        state.counters["frames_lost"] = std::max(0.0, std::round(expected) - double(got));
        state.counters["first_frame_ms"]
            = double(firstFrameNs.load()) / 1e6 - std::chrono::duration<double, std::milli>(start - origin).count();
        state.counters["server_dropped_frames"] = double(counters.droppedBytes) / 640.0;
        state.counters["hole_frames"] = double(counters.holeBytes) / 640.0;
        state.counters["silent_frames"] = double(silentFrames.load());
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
        if (g_stop)
            state.SkipWithError("stopped by a signal");
    }
}

BENCHMARK(BM_CaptureSoak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// What a capture of the ramp shows: where the ramp went ahead (samples
// lost) or back (samples repeated) against the count of ramp samples that
// came. The server resamples on the way, so each sample may be off by a few
// and rings for some samples after a jump; the ramp's offset from the count
// is therefore taken as the median over blocks of 64 samples, and a change
// of it from one block to the next is one jump. Silence (the player ran dry
// and the server played nothing meanwhile) and the ringing outside the
// ramp's range are passed over.
struct RampReading {
    qint64 samples = 0;
    qint64 lostSamples = 0;
    qint64 repeatedSamples = 0;
    int jumps = 0;
    int silences = 0;
};

RampReading readRamp(const QByteArray& pcm)
{
    using BenchSoundServer::kRampBase;
    using BenchSoundServer::kRampLength;
    constexpr int kTolerance = 3;
    constexpr int kBlock = 64;
    const auto fold = [](int off) {
        off %= kRampLength;
        if (off > kRampLength / 2)
            off -= kRampLength;
        else if (off <= -kRampLength / 2)
            off += kRampLength;
        return off;
    };
    const auto* samples = reinterpret_cast<const int16_t*>(pcm.constData());
    RampReading reading;
    reading.samples = pcm.size() / 2;
    std::vector<int> ramp; // the ramp's samples, less the base
    bool silent = false;
    for (qsizetype i = 0; i < reading.samples; ++i) {
        if (std::abs(samples[i]) < 50) {
            if (!silent && !ramp.empty())
                ++reading.silences;
            silent = true;
            continue;
        }
        silent = false;
        const int value = samples[i] - kRampBase;
        if (value >= 0 && value < kRampLength)
            ramp.push_back(value);
    }
    // The ramp's offset from the count of its samples, block by block.
    std::optional<int> offset;
    std::vector<int> deltas(kBlock);
    for (size_t block = 0; block + kBlock <= ramp.size(); block += kBlock) {
        const int base = offset.value_or(ramp[block] - int(block));
        for (int k = 0; k < kBlock; ++k)
            deltas[size_t(k)] = fold(ramp[block + size_t(k)] - int(block) - k - base);
        std::nth_element(deltas.begin(), deltas.begin() + kBlock / 2, deltas.end());
        const int change = deltas[kBlock / 2];
        if (offset && std::abs(change) > kTolerance) {
            ++reading.jumps;
            (change > 0 ? reading.lostSamples : reading.repeatedSamples) += std::abs(change);
        }
        offset = base + change;
    }
    return reading;
}

void reportRamp(benchmark::State& state, const std::string& who, const RampReading& reading)
{
    const double minutes = double(reading.samples) / 16000.0 / 60.0;
    const double perMinute = minutes > 0 ? 1.0 / minutes : 0;
    state.counters[who + "_seconds"] = double(reading.samples) / 16000.0;
    state.counters[who + "_lost_frames_per_min"] = double(reading.lostSamples) / 320.0 * perMinute;
    state.counters[who + "_repeated_frames_per_min"] = double(reading.repeatedSamples) / 320.0 * perMinute;
    state.counters[who + "_jumps_per_min"] = double(reading.jumps) * perMinute;
    state.counters[who + "_silences_per_min"] = double(reading.silences) * perMinute;
}

void BM_CaptureBusyBesideReference(benchmark::State& state)
{
    const int seconds = soakSeconds(60);
    SoundServerChanges changes;
    if (!soakSource(state, changes,
            { QStringLiteral("rate=16000"), QStringLiteral("channels=1"), QStringLiteral("format=s16le") },
            QStringLiteral("--play-ramp")))
        return;
    PulseCaptureBackend* backend = nullptr;
    PXRecorderManager manager(pulseCapture(backend));
    QMutex lock;
    QByteArray captured;
    std::atomic<uint64_t> frames { 0 };
    manager.setAudioDataSubject([&](QByteArrayView frame) {
        QMutexLocker locker(&lock);
        captured.append(frame);
        frames.fetch_add(1);
    });
    const QString referenceFile = QDir::temp().filePath(QStringLiteral("reference.raw"));

    for (auto _ : state) {
        // PX_SOAK_BUSY_LOOPS=0 runs it on the machine as it is.
        std::optional<BusyLoops> busy;
        if (!qEnvironmentVariableIsSet("PX_SOAK_BUSY_LOOPS") || qEnvironmentVariableIntValue("PX_SOAK_BUSY_LOOPS") > 0)
            busy.emplace(qEnvironmentVariableIntValue("PX_SOAK_BUSY_LOOPS"));
        QProcess reference;
        reference.setStandardOutputFile(referenceFile);
        reference.start(QStringLiteral("parecord"),
            { QStringLiteral("--raw"), QStringLiteral("--device=px_soak.monitor"), QStringLiteral("--format=s16le"),
                QStringLiteral("--rate=16000"), QStringLiteral("--channels=1") });
        if (!reference.waitForStarted(5000) || !manager.recorder().start()) {
            state.SkipWithError("capture did not start");
            break;
        }
        soakFor(seconds);
        const PulseCaptureBackend::Counters counters
            = backend ? backend->counters(5000) : PulseCaptureBackend::Counters {};
        manager.recorder().stop(true);
        reference.terminate();
        reference.waitForFinished(5000);

        QFile file(referenceFile);
        file.open(QIODevice::ReadOnly);
        QMutexLocker locker(&lock);
        reportRamp(state, "recorder", readRamp(captured));
        reportRamp(state, "reference", readRamp(file.readAll()));
        const double minutes = double(counters.elapsed.count()) / 60e6;
        state.counters["busy_loops"] = busy ? busy->count() : 0;
        state.counters["recorder_server_dropped_frames_per_min"] = double(counters.droppedBytes) / 640.0 / minutes;
        state.counters["recorder_hole_frames_per_min"] = double(counters.holeBytes) / 640.0 / minutes;
        // Frames the time since the start holds, less those delivered (what
        // is still on the way at the end is in it too).
        state.counters["recorder_frames_short_of_time"]
            = double(counters.elapsed.count()) / 20000.0 - double(counters.bytesRead) / 640.0;
        state.counters["recorder_frames"] = double(frames.load());
        if (g_stop)
            state.SkipWithError("stopped by a signal");
    }
}

BENCHMARK(BM_CaptureBusyBesideReference)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}

BenchSetup benchSetup()
{
    BenchSetup setup;
    setup.early = [](int argc, char** argv) -> std::optional<int> {
        if (argc == 3 && std::strcmp(argv[1], "--play-tone") == 0)
            return playTone(argv[2]);
        if (argc == 3 && std::strcmp(argv[1], "--play-ramp") == 0)
            return playRamp(argv[2]);
        catchStopSignals();
        return std::nullopt;
    };
    return setup;
}
