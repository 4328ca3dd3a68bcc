// A long microphone capture, run by hand under scripts/test-env (or in a
// desktop session): a null sink is fed a 440 Hz tone, its monitor becomes the
// default input, and the recorder captures it for PX_SOAK_SECONDS seconds
// (600 unless set). Reports the frames received against the frames the
// elapsed time holds, the server's overflow count (data the client failed to
// take in time) and the process's CPU use in percent of one core.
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

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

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

    bool startTone(const QString& sink)
    {
        tone.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--play-tone"), sink });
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

void BM_CaptureSoak(benchmark::State& state)
{
    const int seconds
        = qEnvironmentVariableIsSet("PX_SOAK_SECONDS") ? qEnvironmentVariableIntValue("PX_SOAK_SECONDS") : 600;
    SoundServerChanges changes;
    const QString oldSource = pactl({ QStringLiteral("get-default-source") });
    if (!changes.load({ QStringLiteral("module-null-sink"), QStringLiteral("sink_name=px_soak"),
            QStringLiteral("sink_properties=device.description=PxSoak") })) {
        state.SkipWithError("no sound server (run under scripts/test-env)");
        return;
    }
    if (!changes.startTone(QStringLiteral("px_soak"))) {
        state.SkipWithError("the tone could not be played");
        return;
    }
    changes.oldSource = oldSource;
    pactl({ QStringLiteral("set-default-source"), QStringLiteral("px_soak.monitor") });

    PulseCaptureBackend* backend = nullptr;
    PXRecorderManager manager([&backend]() -> std::unique_ptr<AudioCaptureBackend> {
        auto made = std::make_unique<PulseCaptureBackend>();
        backend = made.get();
        return made;
    });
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
        const Clock::time_point end = start + std::chrono::seconds(seconds);
        while (Clock::now() < end && !g_stop) {
            QCoreApplication::processEvents();
            QThread::msleep(200);
        }
        const uint64_t overflows = backend ? backend->overflows() : 0;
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
        state.counters["overflows"] = double(overflows);
        state.counters["silent_frames"] = double(silentFrames.load());
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
        if (g_stop)
            state.SkipWithError("stopped by a signal");
    }
}

BENCHMARK(BM_CaptureSoak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}

BenchSetup benchSetup()
{
    BenchSetup setup;
    setup.early = [](int argc, char** argv) -> std::optional<int> {
        if (argc == 3 && std::strcmp(argv[1], "--play-tone") == 0)
            return playTone(argv[2]);
        catchStopSignals();
        return std::nullopt;
    };
    return setup;
}
