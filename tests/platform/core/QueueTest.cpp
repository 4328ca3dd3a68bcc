/*
 * Checks that a callback wrapped by Queue::completion runs later on the thread of the application
 * object, whether it is called there or from a pool thread, and not at all once its context object
 * is gone. Jobs given to Queue::global are held to a pool apart from Qt's global one. A callback
 * writes into the test's locals, so each test calls first and then lets TestEnv wait or spin
 * before it looks at them.
 */
#include "platform/core/Queue.h"

#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

TEST(Queue, CompletionRunsLaterOnTheGuiThreadWithItsValue)
{
    for (const bool withContext : { false, true }) {
        QObject context;
        std::optional<QString> got;
        QThread* ranOn = nullptr;
        const auto done = Queue::completion<QString>(withContext ? &context : nullptr, [&](QString value) {
            got = value;
            ranOn = QThread::currentThread();
        });
        done(QStringLiteral("answer"));
        EXPECT_FALSE(got) << "not during the call";
        ASSERT_TRUE(TestEnv::waitFor([&] { return got.has_value(); }));
        EXPECT_EQ(*got, "answer");
        EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
    }
}

TEST(Queue, CompletionIsDroppedWhenItsContextGoesBeforeOrAfterTheCall)
{
    // With true the context is gone before done(1), so the call itself meets a dead context; with
    // false it goes after the call but before the event loop has had a chance to deliver it.
    for (const bool goneBeforeTheCall : { true, false }) {
        auto context = std::make_unique<QObject>();
        int calls = 0;
        const auto done = Queue::completion<int>(context.get(), [&](int) { ++calls; });
        if (goneBeforeTheCall)
            context.reset();
        done(1);
        context.reset();
        // A dropped call leaves nothing to wait for, so the test spins for a while to give a
        // wrongly kept delivery time to count.
        TestEnv::spin(50);
        EXPECT_EQ(calls, 0) << goneBeforeTheCall;
    }
}

TEST(Queue, CompletionCalledFromAPoolThreadRunsOnTheGuiThread)
{
    QThread* ranOn = nullptr;
    const auto done = Queue::completion<int>(nullptr, [&](int) { ranOn = QThread::currentThread(); });
    Queue::global([done] { done(7); });
    ASSERT_TRUE(TestEnv::waitFor([&] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}

TEST(Queue, EmptyCompletionDoesNothing)
{
    const auto done = Queue::completion<int>(nullptr, nullptr);
    done(1);
    TestEnv::spin(10);
}

// Jobs that wait (on a server, a disk) hold threads of the program's own
// pool only: with more of them waiting than Qt's global pool has threads,
// work given to Qt's pool (as Qt's painting gives it) still runs at once;
// the pool tells when they have run.
TEST(Queue, JobsThatWaitLeaveQtsGlobalPoolFree)
{
    // One more than Qt's pool has threads: were the jobs to run there, say 9 jobs on 8 threads,
    // they could not all start and later work would have to queue behind them.
    const int waiting = QThreadPool::globalInstance()->maxThreadCount() + 1;
    Queue::pool().setMaxThreadCount(waiting);
    QSemaphore started;
    QSemaphore release;
    for (int i = 0; i < waiting; ++i)
        Queue::global([&] {
            started.release();
            release.tryAcquire(1, 30000);
        });
    ASSERT_TRUE(TestEnv::waitFor([&] { return started.available() == waiting; }));
    std::atomic<bool> ran { false };
    QThreadPool::globalInstance()->start([&] { ran = true; });
    EXPECT_TRUE(TestEnv::waitFor([&] { return ran.load(); })) << "Qt's pool waited for the jobs";
    // A zero timeout only asks: false shows that the jobs still hold their threads, so Qt's pool
    // did its work beside them and not after them.
    EXPECT_FALSE(Queue::pool().waitForDone(0));
    release.release(waiting);
    // The jobs use the semaphores on this stack by reference, so they have to be done before the
    // test returns.
    EXPECT_TRUE(Queue::pool().waitForDone());
    Queue::pool().setMaxThreadCount(QThread::idealThreadCount());
}
