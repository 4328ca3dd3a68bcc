/*
 * Runs named timers against the real clock and the event loop. Each test schedules callbacks that
 * count or record their fires, turns the loop through TestEnv, then looks at the counts, at the
 * names still scheduled and at the log lines the fixture collects. Waits for a fire end as soon as
 * it comes, with 30 s as the limit, while checks that nothing fires spin for a fixed time.
 */
#include "kit/MCGCDTimer.h"

#include "platform/core/Log.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

class MCGCDTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::setCapture([this](const QString& line) { lines << line; });
    }
    void TearDown() override
    {
        // A test's callbacks refer to its local variables, which are gone by now, so no timer may
        // fire after this. The log capture holds the fixture itself and has to be cleared before
        // the fixture is destroyed.
        timers.cancelAll();
        Log::setCapture({});
    }
    MCGCDTimer timers;
    QStringList lines;
};

TEST_F(MCGCDTimerTest, FirstFireComesOneIntervalAfterScheduling)
{
    QElapsedTimer clock;
    clock.start();
    QList<qint64> fires;
    timers.schedule(QStringLiteral("t_interval"), 0.2, true, [&] { fires << clock.elapsed(); });
    TestEnv::spin(50);
    EXPECT_TRUE(fires.isEmpty());
    ASSERT_TRUE(TestEnv::waitFor([&] { return fires.size() >= 2; }, 30000));
    // Both bounds lie below the nominal 200 ms and there is no upper one: a late fire on a busy
    // machine passes, a fire right at scheduling fails.
    EXPECT_GE(fires[0], 150);
    EXPECT_GE(fires[1] - fires[0], 100);
}

TEST_F(MCGCDTimerTest, ScheduleUnderARunningNameIsIgnored)
{
    int first = 0;
    int second = 0;
    timers.schedule(QStringLiteral("GCDTimer_timeCut"), 0.05, true, [&] { ++first; });
    timers.schedule(QStringLiteral("GCDTimer_timeCut"), 0.01, true, [&] { ++second; });
    // Three fires at 0.05 s take about 150 ms, in which a 0.01 s timer could have fired some
    // fifteen times.
    ASSERT_TRUE(TestEnv::waitFor([&] { return first >= 3; }, 30000));
    EXPECT_EQ(second, 0);
}

TEST_F(MCGCDTimerTest, CancelStopsForgetsAndLogsOnlyWhenSomethingRan)
{
    int fired = 0;
    timers.cancel(QStringLiteral("GCDTimer_refreshToken"));
    // Joining the lines searches for the text inside each of them; contains on the list itself
    // would match whole lines only.
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("定时器取消")));

    timers.schedule(QStringLiteral("clock"), 0.05, true, [&] { ++fired; });
    EXPECT_TRUE(timers.isScheduled(QStringLiteral("clock")));
    timers.cancel(QStringLiteral("clock"));
    EXPECT_FALSE(timers.isScheduled(QStringLiteral("clock")));
    EXPECT_TRUE(lines.contains(QStringLiteral("定时器取消clock")));
    // 150 ms is three intervals, time enough for a timer that survived its cancel to show itself.
    TestEnv::spin(150);
    EXPECT_EQ(fired, 0);

    // The name can be used again.
    timers.schedule(QStringLiteral("clock"), 0.05, true, [&] { ++fired; });
    EXPECT_TRUE(TestEnv::waitFor([&] { return fired > 0; }, 30000));
}

TEST_F(MCGCDTimerTest, NonRepeatingTimerFiresOnceThenLeaves)
{
    int fired = 0;
    timers.schedule(QStringLiteral("once"), 0.05, false, [&] { ++fired; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return fired == 1; }, 30000));
    EXPECT_FALSE(timers.isScheduled(QStringLiteral("once")));
    EXPECT_TRUE(lines.contains(QStringLiteral("定时器取消once")));
    TestEnv::spin(150);
    EXPECT_EQ(fired, 1);
}

TEST_F(MCGCDTimerTest, CancelAllStopsEveryTimer)
{
    int fired = 0;
    timers.schedule(QStringLiteral("a"), 0.05, true, [&] { ++fired; });
    timers.schedule(QStringLiteral("b"), 0.05, true, [&] { ++fired; });
    timers.cancelAll();
    EXPECT_TRUE(timers.names().isEmpty());
    TestEnv::spin(150);
    EXPECT_EQ(fired, 0);
}

TEST_F(MCGCDTimerTest, RefusesEmptyNameAndNonPositiveInterval)
{
    timers.schedule(QString(), 1, true, [] {});
    timers.schedule(QStringLiteral("zero"), 0, true, [] {});
    timers.schedule(QStringLiteral("negative"), -1, true, [] {});
    EXPECT_TRUE(timers.names().isEmpty());
}

TEST_F(MCGCDTimerTest, TimerEndsWithItsContext)
{
    int fired = 0;
    auto* context = new QObject();
    timers.schedule(
        QStringLiteral("ctx"), 0.05, true, [&] { ++fired; }, context);
    // The name must be gone as soon as the context is deleted, before the event loop turns again.
    delete context;
    EXPECT_FALSE(timers.isScheduled(QStringLiteral("ctx")));
    TestEnv::spin(150);
    EXPECT_EQ(fired, 0);
}
