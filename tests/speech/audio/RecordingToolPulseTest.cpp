#include "speech/audio/RecordingTool.h"
#include "support/PulseTestTools.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <vector>

namespace {

using namespace PulseTestTools;

// The session recording captures the default input (the monitor of the
// test's speakers) into a CAF file no longer than the time recorded.
TEST(Audio_RecordingTool, RecordsTheDefaultInputForTheTimeItRan)
{
    QTemporaryDir dir;
    RecordingTool tool(dir.path());
    QElapsedTimer timer;
    timer.start();
    tool.startRecording(QStringLiteral("1730450123"));
    ASSERT_TRUE(tool.isRecording());
    const QString path = tool.recordingPath(QStringLiteral("1730450123"));
    const qint64 header = QFileInfo(path).size();
    QByteArray tone(16000 * 2, 0);
    auto* s = reinterpret_cast<int16_t*>(tone.data());
    for (int i = 0; i < 16000; ++i)
        s[i] = int16_t(8000 * std::sin(i * 2 * M_PI * 440 / 16000));
    ASSERT_TRUE(playRaw(defaultSink(), tone, 16000));
    // The capture runs behind the playback, more so on a busy machine: wait
    // until the file holds at least the tone's second (44.1 kHz, two 16-bit
    // channels) rather than for a fixed time.
    const qint64 oneSecond = 44100 * 2 * 2;
    EXPECT_TRUE(TestEnv::waitFor([&] { return QFileInfo(path).size() - header >= oneSecond; }, 30000))
        << QFileInfo(path).size() - header << " bytes recorded";
    const double elapsed = timer.elapsed() / 1000.0;
    tool.stopRecording();

    SF_INFO info {};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.format, SF_FORMAT_CAF | SF_FORMAT_PCM_16);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.channels, 2);
    // An idle null sink may wake up to two seconds late for a new reader,
    // but from the tone on nothing is missing.
    const double seconds = double(info.frames) / info.samplerate;
    EXPECT_GE(seconds, 1.0);
    EXPECT_LE(seconds, elapsed + 0.05);
    std::vector<int16_t> samples(size_t(info.frames) * 2);
    sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    int16_t peak = 0;
    for (int16_t v : samples)
        peak = std::max<int16_t>(peak, int16_t(std::abs(v)));
    EXPECT_GT(peak, 6000) << "the tone played to the speakers was not recorded";
}

TEST(Audio_AudioPlayer, PlaysToTheEndOfTheFileAndReportsPositionZero)
{
    QTemporaryDir dir;
    RecordingTool tool(dir.path());
    {
        SF_INFO info {};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(QFile::encodeName(dir.path() + QStringLiteral("/3.caf")).constData(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        std::vector<short> silence(44100 * 2 * 8 / 10, 100);
        sf_writef_short(file, silence.data(), 44100 * 8 / 10);
        sf_close(file);
    }
    QElapsedTimer timer;
    timer.start();
    tool.play(QStringLiteral("3"), QStringLiteral("caf"));
    auto player = tool.player();
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR(player->duration(), 0.8, 0.001);
    bool finished = false;
    QObject::connect(player.get(), &AudioPlayer::finished, [&] { finished = true; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return player->currentTime() > 0.2; }, 30000));
    ASSERT_TRUE(TestEnv::waitFor([&] { return finished; }, 30000));
    EXPECT_GE(timer.elapsed(), 700) << "the end came before the sound could have played";
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentTime(), 0.0);
}

}
