// A long microphone capture, run by hand under scripts/test-env (or in a
// desktop session): a null sink is fed a 440 Hz tone by the sound server
// itself, its monitor becomes the default input, and the recorder captures it
// for PX_SOAK_SECONDS seconds (600 unless set). Reports the frames received
// against the frames the elapsed time holds, the server's overflow count (data
// the client failed to take in time) and the process's CPU use in percent of
// one core. The sound server's defaults are put back afterwards.
#include "speech/PXRecorderManager.h"
#include "speech/audio/PulseCaptureBackend.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

QString pactl(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), args);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_CaptureSoak(benchmark::State& state)
{
    const int seconds
        = qEnvironmentVariableIsSet("PX_SOAK_SECONDS") ? qEnvironmentVariableIntValue("PX_SOAK_SECONDS") : 600;
    const QString oldSource = pactl({ QStringLiteral("get-default-source") });
    const QString sink = pactl({ QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
        QStringLiteral("sink_name=px_soak"), QStringLiteral("sink_properties=device.description=PxSoak") });
    const QString tone = pactl({ QStringLiteral("load-module"), QStringLiteral("module-sine"),
        QStringLiteral("sink=px_soak"), QStringLiteral("frequency=440") });
    if (sink.isEmpty() || tone.isEmpty()) {
        state.SkipWithError("no sound server (run under scripts/test-env)");
        return;
    }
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
        while (Clock::now() < end) {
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
    }

    pactl({ QStringLiteral("set-default-source"), oldSource });
    pactl({ QStringLiteral("unload-module"), tone });
    pactl({ QStringLiteral("unload-module"), sink });
}

BENCHMARK(BM_CaptureSoak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
