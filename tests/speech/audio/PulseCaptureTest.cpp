#include "PulseTestTools.h"
#include "speech/audio/PXRecorderManager.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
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

TEST(Audio_NlsVoiceRecorder, FramesCarryTheSignalPlayedToTheDefaultInput)
{
    CaptureSink sink;
    ASSERT_TRUE(sink.loaded());
    PXRecorderManager manager;
    Collected got;
    manager.setAudioDataSubject([&](QByteArrayView frame) { got.add(frame); });
    ASSERT_TRUE(manager.recorder().start());

    // A ramp that never touches zero, so it stands out from the silence
    // before it: 1.5 s of samples 1000, 1001, ...
    constexpr int kSamples = 24000;
    QByteArray ramp(kSamples * 2, 0);
    auto* samples = reinterpret_cast<int16_t*>(ramp.data());
    for (int i = 0; i < kSamples; ++i)
        samples[i] = int16_t(1000 + i);
    ASSERT_TRUE(playRaw(QStringLiteral("pxtest_capture"), ramp, 16000));
    TestEnv::spin(300);
    manager.recorder().stop(true);

    QMutexLocker locker(&got.mutex);
    ASSERT_FALSE(got.sizes.empty());
    for (qsizetype size : got.sizes)
        ASSERT_EQ(size, 640);
    const auto* captured = reinterpret_cast<const int16_t*>(got.stream.constData());
    const qsizetype count = got.stream.size() / 2;
    // The server may resample on the way (PipeWire runs its graph at 48 kHz
    // and matches the stream's rate to it), so the ramp comes back close
    // rather than bit for bit, rings for a moment where it starts and ends,
    // and on a busy machine may skip or repeat a few samples of a server
    // period, or replay part of a playback stream that ran dry. A lost or
    // repeated frame of the recorder shows as a jump of a whole number of
    // frames (320 samples); any other jump is the server's, and there are
    // few of them.
    constexpr int kEdge = 200;
    constexpr int kStepTolerance = 3;
    constexpr int kFrameSamples = 320;
    const auto recorderJump = [&](int off) {
        const int rest = off % kFrameSamples;
        return off >= kFrameSamples - kStepTolerance
            && (rest <= kStepTolerance || kFrameSamples - rest <= kStepTolerance);
    };
    qsizetype first = 0;
    while (first < count && !(captured[first] - 1000 >= kEdge && captured[first] - 1000 < kSamples / 2))
        ++first;
    ASSERT_LT(first, count) << "the signal never arrived";
    EXPECT_LT(captured[first] - 1000, kSamples / 10) << "too much of the signal is missing";
    // Silence between ramp samples is the player running dry on a busy
    // machine (the server plays silence meanwhile); the ramp goes on after it.
    const auto inRamp = [&](qsizetype i) { return captured[i] >= 1000 && captured[i] - 1000 < kSamples; };
    qsizetype last = first;
    int glitches = 0;
    for (qsizetype next = first + 1; next < count; ++next) {
        if (!inRamp(next))
            continue;
        if (captured[next] - 1000 >= kSamples - kEdge)
            break;
        const int step = captured[next] - captured[last];
        const int off = std::abs(step - 1);
        if (off > kStepTolerance && !recorderJump(off))
            ++glitches;
        else
            ASSERT_LE(off, kStepTolerance) << "a jump of " << step << " after ramp sample " << captured[last] - 1000;
        last = next;
    }
    EXPECT_LE(glitches, 3) << "the server skipped or repeated samples too often";
    EXPECT_GE(captured[last] - 1000, kSamples - kEdge - kFrameSamples) << "the signal was cut short";
}

TEST(Audio_NlsVoiceRecorder, NoFrameAfterStopReturns)
{
    CaptureSink sink;
    PXRecorderManager manager;
    std::atomic<int> frames { 0 };
    manager.setAudioDataSubject([&](QByteArrayView) { frames.fetch_add(1); });
    ASSERT_TRUE(manager.recorder().start());
    ASSERT_TRUE(TestEnv::waitFor([&] { return frames.load() >= 10; }, 6000));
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
