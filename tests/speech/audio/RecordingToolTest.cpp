/*
 * Checks RecordingTool and the AudioPlayer it hands out against a fake input and a fake output,
 * with real CAF files in between. To test recording, the steps are start, feed PCM bytes to the
 * fake input, stop, then read the file back with libsndfile. Playback goes the other way: a CAF
 * file is written first, the tool plays it, and the test waits on the player's position, state or
 * finished signal, then looks at what the fake output counted. A new fixture is built for each
 * test, so the folder, log and counters are shared between the steps of one test but not between
 * tests.
 */
#include "speech/audio/RecordingTool.h"

#include "LogLines.h"
#include "speech/audio/SoundServerThread.h"
#include "speech/audio/ThreadedOutputStart.h"
#include "speech/audio/fake/FakeAudioInput.h"
#include "speech/audio/fake/FakeAudioOutput.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

// Interleaved stereo 16-bit samples: left counts up, right counts down.
QByteArray stereoRamp(int frames, int first = 0)
{
    // Four bytes a frame: two channels of 16 bits. Past frame 32767 the left count wraps to
    // negative values, so tests that compare samples keep to short ramps.
    QByteArray data(frames * 4, 0);
    auto* s = reinterpret_cast<int16_t*>(data.data());
    for (int i = 0; i < frames; ++i) {
        s[2 * i] = int16_t(first + i);
        s[2 * i + 1] = int16_t(-(first + i));
    }
    return data;
}

// When the file can't be opened, opened stays false, the frame count stays 0 and samples stays
// empty, so check opened or the frame count before indexing.
struct CafContents {
    SF_INFO info {};
    std::vector<int16_t> samples;
    bool opened = false;
};

CafContents readCaf(const QString& path)
{
    CafContents c;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &c.info);
    if (!file)
        return c;
    c.opened = true;
    // The vector holds single samples while sf_readf_short counts frames, hence the
    // multiplication: 1000 stereo frames need room for 2000 values.
    c.samples.resize(size_t(c.info.frames * c.info.channels));
    sf_readf_short(file, c.samples.data(), c.info.frames);
    sf_close(file);
    return c;
}

// Writes a CAF file of the given length (44.1 kHz stereo, a quiet tone).
void writeCaf(const QString& path, double seconds, float level = 0.5f)
{
    SF_INFO info {};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    // A fatal assertion needs a function returning void, and it leaves only this helper: the
    // calling test goes on without the file.
    ASSERT_NE(file, nullptr);
    // Tests count on this exact length: 2.0 s gives 88200 frames and 0.5 s gives 22050.
    const int frames = int(seconds * 44100);
    std::vector<float> data(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i)
        data[2 * i] = data[2 * i + 1] = level * float(std::sin(i * 2 * M_PI * 440 / 44100));
    // libsndfile scales floats from the range -1 to 1 to the 16-bit format, so a level of 0.5
    // comes back as a peak of about 0.5, give or take one rounding step.
    sf_writef_float(file, data.data(), frames);
    sf_close(file);
}

// The order of the members matters. The tool is built from dir, input and output, so they come
// before it, and being destroyed in reverse order it goes first, while its folder, fakes and log
// still exist.
class RecordingFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<FakeAudioInput> input = FakeAudioInput::create();
    std::shared_ptr<FakeAudioOutput> output = FakeAudioOutput::create(20.0);
    LogLines log;
    // The recordings folder lies one level below the temporary folder, which leaves room for a
    // file outside it. Tests write into this folder without creating it, so they rely on it
    // existing once the tool is built.
    RecordingTool tool { dir.path() + QStringLiteral("/Documents"), input->factory(), output->factory() };
    QString path(const QString& name) { return tool.basePath() + QLatin1Char('/') + name; }
};

TEST_F(RecordingFixture, RecordsLinearPcmCafOf44kStereoWithTheCapturedSamples)
{
    tool.startRecording(QStringLiteral("1730450123"));
    EXPECT_TRUE(tool.isRecording());
    EXPECT_EQ(input->lastFormat(), (PcmFormat { 44100, 2 }));
    ASSERT_TRUE(tool.recorderSeetingsDic().has_value());
    EXPECT_EQ(tool.recorderSeetingsDic()->formatId, 0x6C70636Du);
    EXPECT_EQ(tool.recorderSeetingsDic()->numberOfChannels, 2);
    EXPECT_EQ(tool.recorderSeetingsDic()->sampleRate, 44100);
    // Chunks that do not end on a sample frame are joined up.
    const QByteArray audio = stereoRamp(1000);
    // The 4000 bytes go in as 1001, 2002 and 997. The cuts at 1001 and 3003 fall 1 and 3 bytes
    // into a 4-byte frame, so each also splits a 16-bit sample. Losing the leftover bytes would
    // shift everything after them and fail the comparison below.
    input->feed(audio.left(1001));
    input->feed(audio.mid(1001, 2002));
    input->feed(audio.mid(3003));
    tool.stopRecording();
    EXPECT_FALSE(tool.isRecording());

    const CafContents caf = readCaf(path(QStringLiteral("1730450123.caf")));
    ASSERT_TRUE(caf.opened);
    EXPECT_EQ(caf.info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_CAF);
    EXPECT_EQ(caf.info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
    EXPECT_EQ(caf.info.samplerate, 44100);
    EXPECT_EQ(caf.info.channels, 2);
    // Fatal, because the loop indexes samples by this count and a shorter file would be read past
    // its end.
    ASSERT_EQ(caf.info.frames, 1000);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(caf.samples[size_t(2 * i)], int16_t(i));
        ASSERT_EQ(caf.samples[size_t(2 * i + 1)], int16_t(-i));
    }
    EXPECT_TRUE(log.contains(QStringLiteral("准备录音。。。")));
    EXPECT_TRUE(log.contains(QStringLiteral("开始录音。。。")));
    EXPECT_TRUE(log.contains(QStringLiteral("AudioServices - 停止录音---")));
}

// The second take is shorter than the first, so 20 frames shows that nothing of the 500 is left
// behind, and a first sample of 7 shows that the sound is the new one.
TEST_F(RecordingFixture, StartingAgainUnderTheSameNameOverwritesTheFile)
{
    tool.startRecording(QStringLiteral("1"));
    input->feed(stereoRamp(500));
    tool.stopRecording();
    tool.startRecording(QStringLiteral("1"));
    input->feed(stereoRamp(20, 7));
    tool.stopRecording();
    const CafContents caf = readCaf(path(QStringLiteral("1.caf")));
    ASSERT_EQ(caf.info.frames, 20);
    EXPECT_EQ(caf.samples[0], 7);
}

// A recording the disk does not take whole is told, naming its file: here
// the process's file-size limit stands in for a full disk while the sound
// comes in. A recording that could not be made at all is told too. The next
// recording starts without the earlier problem.
TEST_F(RecordingFixture, ARecordingTheDiskDoesNotTakeIsTold)
{
    // By default SIGXFSZ ends the process when a write passes the file-size limit. Ignored, it
    // lets the write fail with an error that the tool can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    tool.startRecording(QStringLiteral("1730450200"));
    ASSERT_TRUE(tool.isRecording());
    EXPECT_TRUE(tool.recordingProblem().isEmpty());
    rlimit small = limit;
    // Only the soft limit is lowered, so the process may raise it again afterwards. It is lowered
    // after the start, so that creating the file is not what fails.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // One second of stereo is 176400 bytes, well over the 65536 allowed. The limit covers the
    // whole process, so it is put back right after the feed, and the problem met while writing
    // must still be known after the stop.
    input->feed(stereoRamp(44100));
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::signal(SIGXFSZ, previousHandler);
    tool.stopRecording();
    EXPECT_TRUE(tool.recordingProblem().contains("录音未能完整写入")) << tool.recordingProblem().toStdString();
    EXPECT_TRUE(tool.recordingProblem().contains(path("1730450200.caf"))) << tool.recordingProblem().toStdString();

    // A folder stands where the file goes: no recording can be made.
    ASSERT_TRUE(QDir().mkpath(path("1730450201.caf")));
    tool.startRecording(QStringLiteral("1730450201"));
    EXPECT_FALSE(tool.isRecording());
    EXPECT_TRUE(tool.recordingProblem().contains("无法创建录音文件")) << tool.recordingProblem().toStdString();
    // The failed start must not remove or replace the folder that was in its way.
    EXPECT_TRUE(QFileInfo(path("1730450201.caf")).isDir());
    tool.stopRecording();

    tool.startRecording(QStringLiteral("1730450202"));
    input->feed(stereoRamp(100));
    tool.stopRecording();
    EXPECT_TRUE(tool.recordingProblem().isEmpty());
}

// A recording is readable by its owner only, whatever the umask, and one
// recorded again under the same name over a file others could read is made
// owner-only too.
TEST_F(RecordingFixture, RecordingsAreReadableByTheirOwnerOnly)
{
    const mode_t before = ::umask(022);
    QFile earlier(path(QStringLiteral("2.caf")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    ASSERT_TRUE(earlier.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    // Name 1 is a new file, which this umask would commonly leave at 0644. Name 2 already exists
    // and is readable by others; the mode passed when opening a file has no effect on an existing
    // one, so its permissions have to be changed explicitly.
    for (const QString& name : { QStringLiteral("1"), QStringLiteral("2") }) {
        SCOPED_TRACE(name.toStdString());
        tool.startRecording(name);
        input->feed(stereoRamp(100));
        tool.stopRecording();
        struct stat info { };
        ASSERT_EQ(::stat(QFile::encodeName(path(name + QStringLiteral(".caf"))).constData(), &info), 0);
        // The mask drops the file-type bits that st_mode also carries.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(readCaf(path(name + QStringLiteral(".caf"))).info.frames, 100);
    }
    ::umask(before);
}

// The whole log is compared, so building the tool must not log anything either.
TEST_F(RecordingFixture, StopWithoutARecorderOnlyLogsItsFirstLine)
{
    tool.stopRecording();
    EXPECT_EQ(log.lines(), QStringList { QStringLiteral("AudioServices - 停止录音11---nil") });
}

// The two log lines mark the two sides of the capture start: the first is written before it is
// tried, the second only once it has worked. Stopping after such a failed start must do no harm.
TEST_F(RecordingFixture, ACaptureThatCannotStartLeavesNoRunningRecording)
{
    input->failNextStart(AudioCaptureBackend::Step::create, 1);
    tool.startRecording(QStringLiteral("5"));
    EXPECT_FALSE(tool.isRecording());
    EXPECT_TRUE(log.contains(QStringLiteral("准备录音。。。")));
    EXPECT_FALSE(log.contains(QStringLiteral("开始录音。。。")));
    tool.stopRecording();
}

TEST_F(RecordingFixture, PathsDeletionAndTheRememberedPath)
{
    EXPECT_EQ(tool.recordingPath(QStringLiteral("42")), QString());
    // recordingPath returns an empty string for a file that does not exist, yet it still remembers
    // the path it looked for, and aacPath gives that back.
    EXPECT_EQ(tool.aacPath(), path(QStringLiteral("42.caf")));
    tool.startRecording(QStringLiteral("42"));
    tool.stopRecording();
    // No sound was fed, but the recording still left a file, so the path is now returned.
    EXPECT_EQ(tool.recordingPath(QStringLiteral("42")), path(QStringLiteral("42.caf")));
    tool.play(QStringLiteral("other"), QStringLiteral("caf"));
    // Playing another name does not change the remembered path.
    EXPECT_EQ(tool.aacPath(), path(QStringLiteral("42.caf")));
    tool.deleteRecording(QStringLiteral("42"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("42.caf"))));
    EXPECT_EQ(tool.recordingPath(QStringLiteral("42")), QString());
    tool.deleteRecording(QStringLiteral("42")); // a missing file is no error
}

// Names from stored records never reach outside the recordings folder.
TEST_F(RecordingFixture, NamesThatAreNotPlainFileNamesAreRefused)
{
    // With .caf added, the name ../keep would lead exactly to this file. Its one byte shows
    // afterwards that it was neither deleted nor emptied by a recording.
    QFile outside(dir.path() + QStringLiteral("/keep.caf"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("x");
    outside.close();
    for (const QString& name : { QStringLiteral("../keep"), QStringLiteral(".."), QStringLiteral("a/b"), QString() }) {
        tool.deleteRecording(name);
        EXPECT_EQ(tool.recordingPath(name), QString());
        tool.startRecording(name);
        EXPECT_FALSE(tool.isRecording());
        tool.play(name, QStringLiteral("caf"));
        EXPECT_EQ(tool.player(), nullptr);
    }
    EXPECT_TRUE(QFile::exists(outside.fileName()));
    EXPECT_EQ(outside.size(), 1);
}

TEST_F(RecordingFixture, PlayingAMissingFileLeavesNoPlayer)
{
    writeCaf(path(QStringLiteral("1.caf")), 0.2);
    tool.play(QStringLiteral("1"), QStringLiteral("caf"));
    ASSERT_NE(tool.player(), nullptr);
    // A player from the earlier sound exists at this point. A play that fails has to drop it, not
    // leave the old sound in place.
    tool.play(QStringLiteral("missing"), QStringLiteral("caf"));
    EXPECT_EQ(tool.player(), nullptr);
    QFile junk(path(QStringLiteral("junk.caf")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a sound file");
    junk.close();
    tool.play(QStringLiteral("junk"), QStringLiteral("caf"));
    EXPECT_EQ(tool.player(), nullptr);
}

TEST_F(RecordingFixture, PlaybackRunsToTheEndAndRewindsToZero)
{
    writeCaf(path(QStringLiteral("7.caf")), 2.0);
    tool.play(QStringLiteral("7"), QStringLiteral("caf"));
    auto player = tool.player();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("AudioServices - 开始---")));
    EXPECT_NEAR(player->duration(), 2.0, 0.001);
    EXPECT_TRUE(player->isPlaying());
    bool finished = false;
    QObject::connect(player.get(), &AudioPlayer::finished, [&] { finished = true; });
    // The position is back at zero once the sound has ended, so its movement must be seen before
    // waiting for the end.
    ASSERT_TRUE(TestEnv::waitFor([&] { return player->currentTime() > 0.5; }, 30000));
    ASSERT_TRUE(TestEnv::waitFor([&] { return finished; }, 30000));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentTime(), 0.0);
    // The full 2.0 s at 44100 frames a second reached the output, with nothing cut off at the end.
    EXPECT_EQ(output->framesPlayed.load(), 88200u);
    // A play after the end starts over.
    EXPECT_TRUE(player->play());
    ASSERT_TRUE(TestEnv::waitFor([&] { return player->currentTime() > 0.2; }, 30000));
}

TEST_F(RecordingFixture, PauseKeepsThePositionAndPlayContinuesFromThere)
{
    writeCaf(path(QStringLiteral("8.caf")), 5.0);
    output->speed = 5.0;
    tool.play(QStringLiteral("8"), QStringLiteral("caf"));
    auto player = tool.player();
    ASSERT_TRUE(TestEnv::waitFor([&] { return player->currentTime() >= 1.0; }, 30000));
    player->pause();
    const double at = player->currentTime();
    EXPECT_FALSE(player->isPlaying());
    TestEnv::spin(100);
    EXPECT_EQ(player->currentTime(), at);
    // Frames the output has taken up to the pause. A position of 1.0 s stands for 44100 of them,
    // and the 0.05 s allowed below is 2205 frames.
    const uint64_t before = output->framesPlayed.load();
    player->play();
    ASSERT_TRUE(TestEnv::waitFor([&] { return player->currentTime() > at + 0.5; }, 30000));
    player->stop();
    // Everything played once: the resumed part starts where the pause was.
    EXPECT_NEAR(double(before) / 44100, at, 0.05);
    EXPECT_LE(output->framesPlayed.load(), uint64_t(5.0 * 44100));
}

TEST_F(RecordingFixture, ThePlayerNeverAmplifies)
{
    writeCaf(path(QStringLiteral("9.caf")), 0.3, 0.5f);
    tool.play(QStringLiteral("9"), QStringLiteral("caf"));
    auto player = tool.player();
    EXPECT_EQ(player->volume(), 1.0f);
    player->setVolume(10.0f);
    EXPECT_EQ(player->volume(), 1.0f);
    player->setVolume(-1.0f);
    EXPECT_EQ(player->volume(), 0.0f);
    player->setVolume(10.0f);
    ASSERT_TRUE(TestEnv::waitFor([&] { return !player->isPlaying(); }, 30000));
    // The upper bound allows for 16-bit rounding but no gain; the lower one shows that the sound
    // did not stay muted after the volume of 0.
    EXPECT_LE(output->peak.load(), 0.5f + 1e-3f);
    EXPECT_GT(output->peak.load(), 0.45f);
}

TEST_F(RecordingFixture, ReleasingThePlayerSilencesIt)
{
    writeCaf(path(QStringLiteral("10.caf")), 5.0);
    tool.play(QStringLiteral("10"), QStringLiteral("caf"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return output->framesPlayed.load() > 0; }, 30000));
    // This test keeps no pointer of its own to the player, since a shared one would keep it alive.
    // The count is read as soon as the call returns and must not move again, so playback has to be
    // over by then. The 5 s file makes sure the sound had not simply ended.
    tool.setPlayer(nullptr);
    const uint64_t at = output->framesPlayed.load();
    TestEnv::spin(100);
    EXPECT_EQ(output->framesPlayed.load(), at);
}

TEST(RecordingTool, NamesAreWholeUnixSeconds)
{
    const QString name = RecordingTool::nameForNow();
    bool ok = false;
    const qint64 seconds = name.toLongLong(&ok);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(name.startsWith(QLatin1Char('0')));
    // The clock may pass into the next second between the two readings, so a difference of 1 is
    // accepted.
    EXPECT_LE(std::abs(seconds - QDateTime::currentSecsSinceEpoch()), 1);
}

}

namespace {

// Playback started on the sound-server thread, as the program starts it:
// the play control does not wait for the server; the sound plays to its
// end, and a start the server refuses ends as a sound that has ended.
TEST_F(RecordingFixture, APlaybackStartedOnTheSoundServerThreadPlaysOrEnds)
{
    // Declared before the tool that uses it, so the thread outlives that tool and its player. The
    // second tool shares the fixture's folder and fakes, so path() and the output's counters serve
    // for it too.
    SoundServerThread thread;
    RecordingTool threaded { tool.basePath(), input->factory(),
        ThreadedOutputStart::factory(output->factory(), thread) };
    writeCaf(path(QStringLiteral("9.caf")), 0.5);
    for (const bool refused : { false, true }) {
        SCOPED_TRACE(refused ? "refused" : "played");
        output->failStarts = refused;
        // The counter runs on through both rounds, so each is measured from its own starting
        // value: 22050 frames for the 0.5 s played, 0 for the refused start.
        const uint64_t playedBefore = output->framesPlayed.load();
        threaded.play(QStringLiteral("9"), QStringLiteral("caf"));
        const std::shared_ptr<AudioPlayer> player = threaded.player();
        ASSERT_NE(player, nullptr);
        // True in the refused round as well: play returns before the server's answer is known, and
        // the refusal shows only later, through the finished signal.
        EXPECT_TRUE(player->isPlaying());
        bool finished = false;
        QObject::connect(player.get(), &AudioPlayer::finished, [&] { finished = true; });
        ASSERT_TRUE(TestEnv::waitFor([&] { return finished; }, 30000));
        EXPECT_FALSE(player->isPlaying());
        EXPECT_EQ(player->currentTime(), 0.0);
        EXPECT_EQ(output->framesPlayed.load() - playedBefore, refused ? 0u : 22050u);
    }
}

}
