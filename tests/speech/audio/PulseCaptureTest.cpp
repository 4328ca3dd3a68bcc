#include "speech/audio/PXRecorderManager.h"
#include "speech/audio/PulseCaptureBackend.h"
#include "support/PulseTestTools.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <iostream>
#include <thread>

namespace {

using namespace PulseTestTools;

// A 16 kHz mono null sink whose monitor is the default input while it lives,
// so what is played to it is captured byte for byte.
class CaptureSink {
public:
    CaptureSink()
    {
        m_module = loadModule(QStringLiteral("module-null-sink"),
            { QStringLiteral("sink_name=pxtest_capture"), QStringLiteral("rate=16000"), QStringLiteral("channels=1"),
                QStringLiteral("format=s16le"), QStringLiteral("sink_properties=device.description=PxTestCapture") });
        setDefaultSource(QStringLiteral("pxtest_capture.monitor"));
    }
    ~CaptureSink() { unloadModule(m_module); }
    bool loaded() const { return m_module >= 0; }

private:
    PulseDefaultsKeeper m_keep;
    int m_module = -1;
};

struct Collected {
    QMutex mutex;
    QByteArray stream;
    std::vector<qsizetype> sizes;
    void add(QByteArrayView frame)
    {
        QMutexLocker locker(&mutex);
        sizes.push_back(frame.size());
        stream.append(frame);
    }
};

// Holds up the capture thread once, when the first frame of the signal
// comes, as a busy machine may: what the server records meanwhile waits in
// its buffer.
class StallOnce {
public:
    void onFrame(QByteArrayView frame)
    {
        if (m_done)
            return;
        const auto* samples = reinterpret_cast<const int16_t*>(frame.data());
        if (std::none_of(samples, samples + frame.size() / 2, [](int16_t s) { return s >= 1000; }))
            return;
        m_done = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }

private:
    bool m_done = false; // only the capture thread touches it
};

// The recorder's stream, kept readable after the recorder lets it go.
class KeptCapture : public AudioCaptureBackend {
public:
    explicit KeptCapture(std::shared_ptr<PulseCaptureBackend> backend)
        : m_backend(std::move(backend))
    {
    }
    bool start(const PcmFormat& format, uint32_t fragmentBytes, ChunkHandler onChunk, Failure& failure) override
    {
        return m_backend->start(format, fragmentBytes, std::move(onChunk), failure);
    }
    void stop() override { m_backend->stop(); }

private:
    std::shared_ptr<PulseCaptureBackend> m_backend;
};

// A ramp played to the default input comes out of the recorder in 640-byte
// frames, whole even when the capture thread is held up for 400 ms. On a
// busy machine the player may run dry and the server may skip or repeat
// samples of a period; whether the recorder itself lost anything is told by
// its own counters, not by the shape of what came.
TEST(Audio_NlsVoiceRecorder, FramesCarryTheSignalPlayedToTheDefaultInput)
{
    CaptureSink sink;
    ASSERT_TRUE(sink.loaded());
    auto backend = std::make_shared<PulseCaptureBackend>();
    PXRecorderManager manager([backend] { return std::make_unique<KeptCapture>(backend); });
    Collected got;
    StallOnce stall;
    manager.setAudioDataSubject([&](QByteArrayView frame) {
        got.add(frame);
        stall.onFrame(frame);
    });
    ASSERT_TRUE(manager.recorder().start());

    // A ramp that never touches zero, so it stands out from the silence
    // before it: 1.5 s of samples 1000, 1001, ...
    constexpr int kSamples = 24000;
    constexpr int kEdge = 200;
    QByteArray ramp(kSamples * 2, 0);
    auto* samples = reinterpret_cast<int16_t*>(ramp.data());
    for (int i = 0; i < kSamples; ++i)
        samples[i] = int16_t(1000 + i);
    int underruns = 0;
    ASSERT_TRUE(playRaw(QStringLiteral("pxtest_capture"), ramp, 16000, &underruns));
    // The player has drained: the ramp's end is on its way to the recorder.
    // Waits for it, or for a second of audio after it if the server lost it.
    const uint64_t atDrain = backend->counters().bytesRead;
    const auto endArrived = [&] {
        QMutexLocker locker(&got.mutex);
        const auto* captured = reinterpret_cast<const int16_t*>(got.stream.constData());
        for (qsizetype i = got.stream.size() / 2 - 1; i >= 0 && i >= got.stream.size() / 2 - 16000; --i)
            if (captured[i] - 1000 >= kSamples - kEdge && captured[i] - 1000 < kSamples)
                return true;
        return false;
    };
    TestEnv::waitFor([&] { return endArrived() || backend->counters().bytesRead >= atDrain + 32000; }, 60000);
    const PulseCaptureBackend::Counters running = backend->counters(10000);
    manager.recorder().stop(true);
    const PulseCaptureBackend::Counters counters = backend->counters();

    QMutexLocker locker(&got.mutex);
    ASSERT_FALSE(got.sizes.empty());
    for (qsizetype size : got.sizes)
        ASSERT_EQ(size, 640);
    // Every byte read from the server reached the subject in a whole frame
    // (at most the last part frame is left), and the server let nothing go
    // unread: the recorder lost nothing.
    const uint64_t handedOver = uint64_t(got.stream.size());
    EXPECT_LE(handedOver, counters.bytesRead);
    EXPECT_LT(counters.bytesRead - handedOver, 640u) << "the recorder read audio it did not hand over";
    EXPECT_EQ(running.droppedBytes, 0u) << "the recorder fell behind: the server let " << running.droppedBytes / 32
                                        << " ms of audio go unread";

    // Which part of the chain lost what, by the counts, for the messages
    // below: the recorder, the player or else the sound server.
    const bool recorderLost = running.droppedBytes > 0 || counters.bytesRead - handedOver >= 640;
    const std::string chain
        = std::string(recorderLost ? "the recorder lost audio"
                  : underruns > 0  ? "the recorder lost nothing: the player ran dry"
                                   : "the recorder and the player lost nothing: what is missing the sound server lost")
        + " (the recorder read " + std::to_string(counters.bytesRead) + " bytes; the server let "
        + std::to_string(running.droppedBytes) + " go unread and left " + std::to_string(counters.holeBytes)
        + " bytes of holes; the player ran dry " + std::to_string(underruns) + " times)";

    // The ramp came through: its start, its end and most samples in between,
    // each a step from the last. The server resamples on the way (PipeWire
    // runs its graph at 48 kHz), so samples come back close rather than bit
    // for bit, and ring for a moment where the ramp starts and ends.
    const auto* captured = reinterpret_cast<const int16_t*>(got.stream.constData());
    const qsizetype count = got.stream.size() / 2;
    constexpr int kStepTolerance = 3;
    const auto inRamp = [&](qsizetype i) { return captured[i] >= 1000 && captured[i] - 1000 < kSamples; };
    qsizetype first = 0;
    while (first < count && !(captured[first] - 1000 >= kEdge && captured[first] - 1000 < kSamples / 2))
        ++first;
    ASSERT_LT(first, count) << "the signal never arrived; " << chain;
    int inStep = 0;
    int offStep = 0;
    int highest = captured[first] - 1000;
    qsizetype last = first;
    for (qsizetype next = first + 1; next < count; ++next) {
        if (!inRamp(next))
            continue; // silence: the player ran dry, or the ramp has ended
        if (captured[next] - 1000 >= kSamples - kEdge) {
            highest = std::max(highest, captured[next] - 1000);
            continue;
        }
        if (std::abs(captured[next] - captured[last] - 1) <= kStepTolerance)
            ++inStep;
        else
            ++offStep;
        highest = std::max(highest, captured[next] - 1000);
        last = next;
    }
    const std::string glitches = std::to_string(offStep) + " samples off the ramp's step: " + chain;
    std::cout << "[ ramp     ] " << glitches << std::endl;
    EXPECT_LT(captured[first] - 1000, kSamples / 10) << "the start of the signal is missing; " << glitches;
    EXPECT_GE(highest, kSamples - kEdge) << "the end of the signal is missing; " << glitches;
    EXPECT_GE(inStep, (kSamples - 2 * kEdge) / 2) << "most of the signal is missing; " << glitches;
}

TEST(Audio_NlsVoiceRecorder, NoFrameAfterStopReturns)
{
    CaptureSink sink;
    PXRecorderManager manager;
    std::atomic<int> frames { 0 };
    manager.setAudioDataSubject([&](QByteArrayView) { frames.fetch_add(1); });
    ASSERT_TRUE(manager.recorder().start());
    ASSERT_TRUE(TestEnv::waitFor([&] { return frames.load() >= 10; }, 30000));
    manager.recorder().stop(true);
    const int atStop = frames.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(frames.load(), atStop);
}

// With no sound server the start fails quickly and says why.
TEST(NlsVoiceRecorder, NoSoundServerFailsQuicklyWithAMessage)
{
    QTemporaryDir dir;
    const QByteArray previous = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", ("unix:" + dir.path() + "/nothing").toUtf8());
    {
        PXRecorderManager manager;
        QStringList failed;
        QObject::connect(&manager, &PXRecorderManager::captureFailed, [&](const QString& m) { failed.append(m); });
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(manager.recorder().start());
        EXPECT_LT(timer.elapsed(), 2500);
        EXPECT_EQ(manager.recorder().state(), NlsVoiceRecorder::neverStarted);
        ASSERT_TRUE(TestEnv::waitFor([&] { return failed.count() == 1; }));
        EXPECT_EQ(failed.at(0), QStringLiteral("未检测到声音服务，无法录音"));
    }
    if (previous.isEmpty())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", previous);
}

}
