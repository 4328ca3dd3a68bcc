/*
 * Exercises the recorder inside a PXRecorderManager on a fake audio input. Bytes are fed by hand
 * or made by a generator on a capture thread, are cut into 640-byte frames and go to the manager's
 * subject. Start and stop notices and failures are posted to the main thread, so the tests wait
 * for them, while the state and the fake's counters can be read as soon as a call returns.
 */
#include "LogLines.h"
#include "platform/core/Queue.h"
#include "speech/audio/PXRecorderManager.h"
#include "speech/audio/fake/FakeAudioInput.h"
#include "support/TestEnv.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The order of the members matters: the manager is built from the input's factory, and the log is
// there before the manager and outlives it, so it catches everything the manager writes.
class RecorderFixture : public ::testing::Test {
protected:
    std::shared_ptr<FakeAudioInput> input = FakeAudioInput::create();
    LogLines log;
    PXRecorderManager manager { input->factory() };
    NlsVoiceRecorder& recorder = manager.recorder();

    // Makes a rising sequence beginning at first, so that a lost or shifted byte shows up when
    // frames are compared.
    QByteArray bytes(int size, char first = 0)
    {
        QByteArray data(size, 0);
        for (int i = 0; i < size; ++i)
            data[i] = char(first + i);
        return data;
    }
};

TEST_F(RecorderFixture, StartOpensA16kMonoStreamAndAnnouncesItOnTheMainThread)
{
    EXPECT_EQ(recorder.state(), NlsVoiceRecorder::neverStarted);
    ASSERT_TRUE(recorder.start());
    EXPECT_TRUE(recorder.isStarted());
    EXPECT_EQ(input->lastFormat(), (PcmFormat { 16000, 1 }));
    EXPECT_EQ(input->lastFragmentBytes(), 640u);
    // The start notice is posted, not sent from inside start.
    EXPECT_FALSE(log.contains(QStringLiteral("开始录音")));
    EXPECT_TRUE(TestEnv::waitFor([&] { return log.contains(QStringLiteral("开始录音")); }));
}

TEST_F(RecorderFixture, FramesReachTheSubjectWhole)
{
    std::vector<QByteArray> frames;
    manager.setAudioDataSubject([&](QByteArrayView frame) { frames.push_back(frame.toByteArray()); });
    ASSERT_TRUE(recorder.start());
    // The 1380 bytes arrive in three parts. The first 1000 give one frame and leave 360; the next
    // 280 complete the second; the last 100 stay behind, so two frames are expected.
    const QByteArray stream = bytes(1000) + bytes(280, 17) + bytes(100, 3);
    input->feed(stream.left(1000));
    input->feed(stream.mid(1000, 280));
    input->feed(stream.mid(1280));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], stream.left(640));
    EXPECT_EQ(frames[1], stream.mid(640, 640));
}

// Two frames arrive before there is a subject. They are not kept for later, so the subject set
// afterwards counts only the third.
TEST_F(RecorderFixture, FramesWithoutASubjectAreDropped)
{
    ASSERT_TRUE(recorder.start());
    EXPECT_TRUE(input->feed(bytes(1280)));
    int got = 0;
    manager.setAudioDataSubject([&](QByteArrayView) { ++got; });
    input->feed(bytes(640));
    EXPECT_EQ(got, 1);
}

TEST_F(RecorderFixture, SecondStartOnlyLogs)
{
    ASSERT_TRUE(recorder.start());
    // Starting again while recording still returns true, but opens no second stream.
    ASSERT_TRUE(recorder.start());
    EXPECT_EQ(log.count(QStringLiteral("in recorder _start, state has started!")), 1);
    EXPECT_EQ(input->starts(), 1);
}

TEST_F(RecorderFixture, StopNotifiesOnceAndASecondStopOnlyLogs)
{
    ASSERT_TRUE(recorder.start());
    recorder.stop(true);
    EXPECT_EQ(recorder.state(), NlsVoiceRecorder::stopped);
    EXPECT_FALSE(input->isOpen());
    recorder.stop(true);
    EXPECT_EQ(log.count(QStringLiteral("in recorder stop, state has stopped!")), 1);
    EXPECT_TRUE(TestEnv::waitFor([&] { return log.contains(QStringLiteral("结束录音")); }));
    // Leaves time for a second notice to arrive, so the count of one below means that the second
    // stop posted none.
    TestEnv::spin(50);
    EXPECT_EQ(log.count(QStringLiteral("结束录音")), 1);
}

TEST_F(RecorderFixture, StopWithoutNotifySendsNoStopNotice)
{
    ASSERT_TRUE(recorder.start());
    recorder.stop(false);
    TestEnv::spin(50);
    EXPECT_FALSE(log.contains(QStringLiteral("结束录音")));
}

// Stop goes to the stopped state and sends its notice even from neverStarted, so a caller waiting
// for the notice gets it without a recording.
TEST_F(RecorderFixture, StoppingANeverStartedRecorderStillNotifies)
{
    recorder.stop(true);
    EXPECT_EQ(recorder.state(), NlsVoiceRecorder::stopped);
    EXPECT_TRUE(TestEnv::waitFor([&] { return log.contains(QStringLiteral("结束录音")); }));
}

TEST_F(RecorderFixture, ARestartOpensAFreshStreamAndForgetsHalfAFrame)
{
    int got = 0;
    manager.setAudioDataSubject([&](QByteArrayView) { ++got; });
    ASSERT_TRUE(recorder.start());
    input->feed(bytes(300));
    recorder.stop(true);
    // The closed input refuses the data. Had it been taken, 300 + 340 would have made a full
    // frame.
    EXPECT_FALSE(input->feed(bytes(340)));
    ASSERT_TRUE(recorder.start());
    EXPECT_EQ(input->starts(), 2);
    // Only 340 bytes belong to the new stream, so no frame is due yet; the 300 below complete it.
    // With the old half frame kept, one would already come out here.
    input->feed(bytes(340));
    EXPECT_EQ(got, 0);
    input->feed(bytes(300));
    EXPECT_EQ(got, 1);
}

TEST_F(RecorderFixture, DataBeforeTheStartCompletesIsIgnoredWithAWarning)
{
    // Delivers a whole frame while the stream is being opened, before the recorder counts as
    // started. A smaller chunk would prove nothing, since it would not reach the subject anyway.
    input->setChunkOnOpen(bytes(640));
    int got = 0;
    manager.setAudioDataSubject([&](QByteArrayView) { ++got; });
    ASSERT_TRUE(recorder.start());
    EXPECT_EQ(got, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("WARN: - recorder is stopped, ignoring the callback data 640 bytes")));
}

// One failing step of opening the stream, with its log line and the message for the user. The 7 in
// the lines is the error number the test gives to failNextStart.
struct FailureCase {
    const char* name;
    AudioCaptureBackend::Step step;
    const char* line; // empty: the step logs nothing of its own
    const char* message;
};

// Takes its parameter through WithParamInterface because RecorderFixture already derives from
// ::testing::Test, which TestWithParam would bring in a second time.
class RecorderFailure : public RecorderFixture, public ::testing::WithParamInterface<FailureCase> { };

// A failed start leaves the state as it was, sends no start notice, logs the
// step's own line and tells the user why.
TEST_P(RecorderFailure, LeavesTheStateAndReportsTheFailure)
{
    const FailureCase& c = GetParam();
    QStringList failed;
    QObject::connect(&manager, &PXRecorderManager::captureFailed, [&](const QString& m) { failed.append(m); });
    input->failNextStart(c.step, 7);
    EXPECT_FALSE(recorder.start());
    EXPECT_EQ(recorder.state(), NlsVoiceRecorder::neverStarted);
    EXPECT_FALSE(input->isOpen());
    // The signal comes after start has returned, so it is waited for; the state above is checked
    // directly.
    ASSERT_TRUE(TestEnv::waitFor([&] { return failed.count() == 1; }));
    EXPECT_EQ(failed.at(0), QString::fromUtf8(c.message));
    EXPECT_EQ(manager.lastFailure(), QString::fromUtf8(c.message));
    EXPECT_TRUE(log.contains(QStringLiteral("录音失败")));
    EXPECT_FALSE(log.contains(QStringLiteral("开始录音")));
    if (*c.line)
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.line)));
    else
        EXPECT_FALSE(log.lines().join('\n').contains(QStringLiteral("AudioQueue")));
    // The next start works again.
    EXPECT_TRUE(recorder.start());
}

INSTANTIATE_TEST_SUITE_P(Steps, RecorderFailure,
    ::testing::Values(FailureCase { "noServer", AudioCaptureBackend::Step::create, "", "未检测到声音服务，无法录音" },
        FailureCase { "allocate", AudioCaptureBackend::Step::allocate, "AudioQueueAllocateBuffer error 7",
            "录音设备无法打开，无法录音" },
        FailureCase { "enqueue", AudioCaptureBackend::Step::enqueue, "AudioQueueEnqueueBuffer error 7",
            "录音设备无法打开，无法录音" },
        FailureCase {
            "start", AudioCaptureBackend::Step::start, "AudioQueueStart error 7", "录音设备无法打开，无法录音" }),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Frames flow from a capture thread as fast as it can make them; once stop
// returns, not one more frame reaches the subject.
TEST_F(RecorderFixture, NoFrameAfterStopReturns)
{
    input->setGenerator([](uint8_t* out, size_t size) { std::fill(out, out + size, uint8_t(1)); }, 100, 0);
    // The subject runs on the capture thread while the test reads the counters, hence the atomics.
    std::atomic<int> frames { 0 };
    std::atomic<bool> stopped { false };
    std::atomic<int> late { 0 };
    manager.setAudioDataSubject([&](QByteArrayView frame) {
        EXPECT_EQ(frame.size(), 640);
        if (stopped.load())
            late.fetch_add(1);
        frames.fetch_add(1);
    });
    ASSERT_TRUE(recorder.start());
    ASSERT_TRUE(TestEnv::waitFor([&] { return frames.load() > 50; }));
    recorder.stop(true);
    // Set only after stop has returned, so a frame that sees the flag is late by definition. The
    // unchanged count below also covers frames arriving after atStop is read.
    stopped.store(true);
    const int atStop = frames.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(frames.load(), atStop);
    EXPECT_EQ(late.load(), 0);
}

// The subject can be replaced while frames flow on the capture thread.
TEST_F(RecorderFixture, SubjectCanBeReplacedWhileFramesFlow)
{
    input->setGenerator([](uint8_t* out, size_t size) { std::fill(out, out + size, uint8_t(2)); }, 640, 0);
    std::atomic<int> first { 0 }, second { 0 };
    manager.setAudioDataSubject([&](QByteArrayView) { first.fetch_add(1); });
    ASSERT_TRUE(recorder.start());
    ASSERT_TRUE(TestEnv::waitFor([&] { return first.load() > 10; }));
    // Each subject keeps its own copy of i. The last one has i = 199, which is odd, so from then
    // on the frames count in first.
    for (int i = 0; i < 200; ++i)
        manager.setAudioDataSubject([&, i](QByteArrayView) { (i % 2 ? first : second).fetch_add(1); });
    // A frame may never meet one of the even subjects during the short loop, so growth of either
    // counter is enough to show that frames still flow.
    ASSERT_TRUE(TestEnv::waitFor([&] { return second.load() > 0 || first.load() > 20; }));
    recorder.stop(false);
}

}

namespace {

// A start made off the window's thread on a server that does not answer is
// given up by its flag (a stop came first): it fails without a word to the
// user, nothing stays open, and the next start works.
TEST_F(RecorderFixture, AStartGivenUpByItsFlagTellsNothing)
{
    QStringList failed;
    QObject::connect(&manager, &PXRecorderManager::captureFailed, [&](const QString& m) { failed.append(m); });
    input->holdStarts();
    std::atomic<bool> cancel { false };
    // Runs on a thread of its own because start blocks while the fake holds back its answer.
    auto started = std::async(std::launch::async, [&] { return recorder.start(&cancel); });
    // Makes sure the start is already waiting for the server, so the flag has to end a wait under
    // way and not just prevent one.
    ASSERT_TRUE(TestEnv::waitFor([&] { return input->startsWaiting() == 1; }));
    cancel = true;
    // The limit turns a start that ignores its flag into a failed test at this point.
    ASSERT_EQ(started.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_FALSE(started.get());
    EXPECT_EQ(recorder.state(), NlsVoiceRecorder::neverStarted);
    EXPECT_FALSE(input->isOpen());
    // Whatever the start posted has run once a later post has.
    bool marker = false;
    Queue::main([&] { marker = true; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return marker; }));
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_FALSE(log.contains(QStringLiteral("录音失败")));
    // Lets the fake answer again; the start below has no flag and would otherwise be held too.
    input->answerStarts();
    EXPECT_TRUE(recorder.start());
}

}
