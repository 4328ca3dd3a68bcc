#include "speech/audio/ThreadedCaptureStart.h"

#include "speech/audio/SoundServerThread.h"
#include "speech/audio/fake/FakeAudioInput.h"
#include "support/TestEnv.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>

namespace {

constexpr int kHangGuardMs = 30000;

class ThreadedCaptureStartTest : public ::testing::Test {
protected:
    bool start()
    {
        AudioCaptureBackend::Failure failure;
        return capture->start(
            { 16000, 1 }, 640, [this](const uint8_t*, size_t size) { bytes += int(size); }, failure);
    }
    // Stops on another thread: false when the stop did not return.
    bool stopReturns()
    {
        auto stopped = std::async(std::launch::async, [this] { capture->stop(); });
        return stopped.wait_for(std::chrono::milliseconds(kHangGuardMs)) == std::future_status::ready;
    }

    SoundServerThread thread;
    std::shared_ptr<FakeAudioInput> input = FakeAudioInput::create();
    std::unique_ptr<AudioCaptureBackend> capture = ThreadedCaptureStart::factory(input->factory(), thread)();
    std::atomic<int> bytes { 0 };
};

// The start returns while the server has not answered; the stream opens on
// the thread once it does, and its chunks flow until the stop.
TEST_F(ThreadedCaptureStartTest, TheStartWaitsOnTheThreadAndChunksFlowOnceTheServerAnswers)
{
    input->holdStarts();
    ASSERT_TRUE(start());
    ASSERT_TRUE(TestEnv::waitFor([&] { return input->startsWaiting() == 1; }, kHangGuardMs));
    EXPECT_FALSE(input->isOpen());
    input->answerStarts();
    ASSERT_TRUE(thread.waitForJobs(kHangGuardMs));
    ASSERT_TRUE(input->isOpen());
    EXPECT_TRUE(input->feed(QByteArray(640, 1)));
    EXPECT_EQ(bytes.load(), 640);
    ASSERT_TRUE(stopReturns());
    // Nothing reaches the handler after the stop; the stream closes on the
    // thread.
    input->feed(QByteArray(640, 1));
    EXPECT_EQ(bytes.load(), 640);
    ASSERT_TRUE(thread.waitForJobs(kHangGuardMs));
    EXPECT_FALSE(input->isOpen());
    EXPECT_FALSE(input->feed(QByteArray(640, 1)));
}

// Closing a stream may wait on the server (and joins the stream's event
// thread): the stop returns while the close still waits, on the thread, and
// no chunk reaches the handler meanwhile. A new start comes after the close.
TEST_F(ThreadedCaptureStartTest, AStopDoesNotWaitForTheStreamsClose)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(thread.waitForJobs(kHangGuardMs));
    ASSERT_TRUE(input->isOpen());
    input->holdStops();
    ASSERT_TRUE(stopReturns());
    ASSERT_TRUE(TestEnv::waitFor([&] { return input->stopsWaiting() == 1; }, kHangGuardMs));
    EXPECT_TRUE(input->isOpen());
    input->feed(QByteArray(640, 1));
    EXPECT_EQ(bytes.load(), 0);
    ASSERT_TRUE(start());
    input->answerStops();
    ASSERT_TRUE(thread.waitForJobs(kHangGuardMs));
    EXPECT_EQ(input->stops(), 1);
    EXPECT_EQ(input->starts(), 2);
    EXPECT_TRUE(input->feed(QByteArray(640, 1)));
    EXPECT_EQ(bytes.load(), 640);
    ASSERT_TRUE(stopReturns());
    ASSERT_TRUE(thread.waitForJobs(kHangGuardMs));
    EXPECT_FALSE(input->isOpen());
}

// A stop gives up a start under way on a server that does not answer, or
// one whose turn has not come: the stop returns and no stream opens. The
// thread's end (the program's) gives up a start under way too.
TEST_F(ThreadedCaptureStartTest, AStopGivesUpAStartUnderWayOrNotYetBegun)
{
    struct Case {
        const char* name;
        bool underWay;
    };
    for (const Case& c : { Case { "under way", true }, Case { "not begun", false } }) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> release { c.underWay };
        thread.post([&] { TestEnv::waitFor([&] { return release.load(); }, kHangGuardMs); });
        input->holdStarts();
        ASSERT_TRUE(start());
        if (c.underWay) {
            ASSERT_TRUE(TestEnv::waitFor([&] { return input->startsWaiting() == 1; }, kHangGuardMs));
        }
        ASSERT_TRUE(stopReturns());
        release = true;
        ASSERT_TRUE(thread.waitForJobs(kHangGuardMs));
        EXPECT_EQ(input->startsWaiting(), 0);
        EXPECT_EQ(input->starts(), 0);
        EXPECT_FALSE(input->isOpen());
    }

    input->holdStarts();
    ASSERT_TRUE(start());
    ASSERT_TRUE(TestEnv::waitFor([&] { return input->startsWaiting() == 1; }, kHangGuardMs));
    auto finished = std::async(std::launch::async, [this] { thread.finish(); });
    ASSERT_EQ(finished.wait_for(std::chrono::milliseconds(kHangGuardMs)), std::future_status::ready);
    EXPECT_EQ(input->startsWaiting(), 0);
    EXPECT_FALSE(input->isOpen());
}

}
