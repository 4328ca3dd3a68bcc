#include "PulseTestTools.h"
#include "speech/PXRecorderManager.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QTemporaryDir>
#include <algorithm>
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
    // The server may resample on the way (PipeWire runs its graph at 48 kHz),
    // so the ramp comes back close rather than bit for bit, and rings for a
    // moment where it starts and ends. Where the ramp's sample 0 sits follows
    // from the samples well inside it; from there every sample must follow
    // within a small tolerance, so a lost or repeated fragment shows as a
    // jump.
    constexpr int kEdge = 200;
    constexpr int kTolerance = 24;
    std::vector<qsizetype> origins;
    for (qsizetype k = 0; k < count; ++k) {
        const int value = captured[k] - 1000;
        if (value >= kEdge && value < kSamples - kEdge)
            origins.push_back(k - value);
    }
    ASSERT_FALSE(origins.empty()) << "the signal never arrived";
    std::nth_element(origins.begin(), origins.begin() + qsizetype(origins.size() / 2), origins.end());
    const qsizetype origin = origins[origins.size() / 2];
    const qsizetype missing = std::max<qsizetype>(0, -origin);
    EXPECT_LT(missing, kSamples / 10) << "too much of the signal is missing";
    ASSERT_GE(count, origin + kSamples - kEdge) << "the signal was cut short";
    for (qsizetype i = std::max<qsizetype>(kEdge, missing + kEdge); i < kSamples - kEdge; ++i)
        ASSERT_NEAR(captured[origin + i], 1000 + i, kTolerance) << "at sample " << i;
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
