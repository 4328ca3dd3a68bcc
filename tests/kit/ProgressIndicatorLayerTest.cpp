/*
 * Checks the spinner's fin measurements, its stepping around the ring, the fade of a lit fin and
 * its timer's life. Steps and clock times are passed in by hand where possible, so most checks
 * need no event loop.
 */
#include "kit/ProgressIndicatorLayer.h"

#include <gtest/gtest.h>

TEST(ProgressIndicatorLayer, FinGeometryForTheHudSize)
{
    const auto g = ProgressIndicatorLayer::finGeometry(QSizeF(60, 60));
    EXPECT_NEAR(g.finSize.width(), 5.7, 1e-9);
    EXPECT_NEAR(g.finSize.height(), 18, 1e-9);
    EXPECT_NEAR(g.cornerRadius, 2.85, 1e-9);
    EXPECT_NEAR(g.innerRadius, 11.34, 1e-9);
    EXPECT_NEAR(g.outerRadius, 29.34, 1e-9);
    EXPECT_EQ(g.center, QPointF(30, 30));
    // The shorter side counts.
    EXPECT_NEAR(ProgressIndicatorLayer::finGeometry(QSizeF(100, 60)).outerRadius, 29.34, 1e-9);
}

TEST(ProgressIndicatorLayer, StartLightsTheTopFinAndStepsClockwise)
{
    ProgressIndicatorLayer spinner(Qt::white, 60);
    spinner.start();
    EXPECT_TRUE(spinner.isRunning);
    EXPECT_EQ(spinner.fposition, 0);
    EXPECT_NEAR(spinner.finOpacity(0), 1.0, 0.05); // just lit
    // Eleven steps from 0 reach the last position, 11; the twelfth wraps to 0.
    for (int i = 0; i < 11; ++i)
        spinner.advancePosition();
    EXPECT_EQ(spinner.fposition, 11);
    spinner.advancePosition();
    EXPECT_EQ(spinner.fposition, 0);
}

TEST(ProgressIndicatorLayer, LitFinsFadeLinearlyOverSevenTenths)
{
    ProgressIndicatorLayer spinner(Qt::white, 60);
    spinner.start();
    const qint64 lit = spinner.clockMs();
    EXPECT_NEAR(spinner.finOpacityAt(0, lit), 1.0, 1e-9);
    // Halfway through the 700 ms fade, 1 - 350/700 leaves 0.5.
    EXPECT_NEAR(spinner.finOpacityAt(0, lit + 350), 0.5, 0.02);
    EXPECT_NEAR(spinner.finOpacityAt(0, lit + 700), 0.0, 1e-9);
    EXPECT_EQ(spinner.finOpacityAt(5, lit), 0.0); // never lit
}

TEST(ProgressIndicatorLayer, OneTimerAtATime)
{
    ProgressIndicatorLayer spinner(Qt::white, 60);
    spinner.start();
    spinner.start();
    // The second start must not leave a second child timer, which would step the ring too often.
    EXPECT_EQ(spinner.findChildren<QTimer*>().size(), 1);
    spinner.stop();
    EXPECT_FALSE(spinner.isRunning);
    EXPECT_FALSE(spinner.hasAnimationTimer());
}
