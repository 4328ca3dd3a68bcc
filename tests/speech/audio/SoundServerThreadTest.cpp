#include "speech/audio/SoundServerThread.h"

#include "platform/core/Queue.h"
#include "support/TestEnv.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Generous: the machine may be busy with other builds and tests.
constexpr int kHangGuardMs = 30000;

TEST(SoundServerThread, JobsRunInTheOrderPostedOffTheCallersThread)
{
    SoundServerThread thread;
    std::vector<int> order;
    std::atomic<bool> onTheCaller { false };
    const std::thread::id caller = std::this_thread::get_id();
    for (int i = 0; i < 5; ++i) {
        thread.post([&, i] {
            order.push_back(i);
            if (std::this_thread::get_id() == caller)
                onTheCaller = true;
        });
    }
    ASSERT_TRUE(thread.waitForJobs(kHangGuardMs));
    EXPECT_EQ(order, (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_FALSE(onTheCaller);
}

// While the window's thread waits for the jobs (the quit does), its events
// go on: a job that needs one of them ends.
TEST(SoundServerThread, WaitingForTheJobsKeepsTheCallersEventsRunning)
{
    SoundServerThread thread;
    std::atomic<bool> answered { false };
    thread.post([&answered] {
        auto seen = std::make_shared<std::atomic<bool>>(false);
        Queue::main([seen] { *seen = true; });
        TestEnv::waitFor([&] { return seen->load(); }, kHangGuardMs);
        answered = seen->load();
    });
    EXPECT_TRUE(thread.waitForJobs(kHangGuardMs));
    EXPECT_TRUE(answered);
}

// A wait ends at its bound while a job does not; the job goes on.
TEST(SoundServerThread, AWaitEndsAtItsBoundWhileAJobGoesOn)
{
    SoundServerThread thread;
    std::atomic<bool> release { false };
    std::atomic<bool> ended { false };
    thread.post([&] {
        TestEnv::waitFor([&] { return release.load(); }, kHangGuardMs);
        ended = true;
    });
    EXPECT_FALSE(thread.waitForJobs(20));
    EXPECT_FALSE(ended);
    release = true;
    EXPECT_TRUE(thread.waitForJobs(kHangGuardMs));
    EXPECT_TRUE(ended);
}

// The program's end does not wait on a slow server: finish() makes the job
// under way give up its wait, and drops the jobs whose turn has not come.
TEST(SoundServerThread, FinishingGivesUpTheWaitUnderWayAndDropsTheRest)
{
    SoundServerThread thread;
    auto giveUp = std::make_shared<std::atomic<bool>>(false);
    thread.whenFinishing(giveUp, [giveUp] { *giveUp = true; });
    std::atomic<bool> waiting { false };
    std::atomic<bool> laterRan { false };
    thread.post([&, giveUp] {
        waiting = true;
        TestEnv::waitFor([&] { return giveUp->load(); }, 10 * kHangGuardMs);
    });
    thread.post([&] { laterRan = true; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return waiting.load(); }, kHangGuardMs));
    auto finished = std::async(std::launch::async, [&] { thread.finish(); });
    ASSERT_EQ(finished.wait_for(std::chrono::milliseconds(kHangGuardMs)), std::future_status::ready);
    EXPECT_FALSE(laterRan);
    thread.post([&] { laterRan = true; });
    EXPECT_TRUE(thread.waitForJobs(kHangGuardMs));
    EXPECT_FALSE(laterRan);
}

// Idle work runs again and again while no job waits, until it is done; a
// job posted meanwhile does not wait for its next round.
TEST(SoundServerThread, IdleWorkRunsUntilDoneAndGivesWayToJobs)
{
    SoundServerThread thread;
    std::atomic<int> rounds { 0 };
    thread.setIdleWork([&] { return ++rounds >= 3; }, 1);
    ASSERT_TRUE(TestEnv::waitFor([&] { return rounds.load() >= 3; }, kHangGuardMs));
    thread.post([] {});
    ASSERT_TRUE(thread.waitForJobs(kHangGuardMs));
    EXPECT_EQ(rounds.load(), 3);

    std::atomic<int> slow { 0 };
    thread.setIdleWork([&] { return ++slow > 0; }, 10 * kHangGuardMs);
    std::atomic<bool> ran { false };
    thread.post([&] { ran = true; });
    EXPECT_TRUE(thread.waitForJobs(kHangGuardMs));
    EXPECT_TRUE(ran);
    EXPECT_EQ(slow.load(), 0);
}

}
