/*
 * Ticks a countdown by hand through its slot, with no event loop running, so the button's text and
 * enabled state can be checked without waiting for seconds to pass.
 */
#include "account/CodeCountdown.h"

#include <QPushButton>
#include <gtest/gtest.h>

TEST(CodeCountdownTest, CountsFrom59To2ThenOffersSendingAgain)
{
    QPushButton button(QStringLiteral("获取验证码"));
    CodeCountdown countdown(&button);
    countdown.start();
    EXPECT_EQ(button.text(), "59s");
    EXPECT_FALSE(button.isEnabled());
    EXPECT_TRUE(countdown.isRunning());
    // start() already shows 59, so 57 ticks give 59 - 57 = 2; the tick after that ends the
    // countdown without showing 1.
    for (int step = 0; step < 57; ++step)
        countdown.toCutTime();
    EXPECT_EQ(button.text(), "2s");
    EXPECT_FALSE(button.isEnabled());
    countdown.toCutTime();
    EXPECT_EQ(button.text(), "发送");
    EXPECT_TRUE(button.isEnabled());
    EXPECT_FALSE(countdown.isRunning());

    // A second countdown on the same screen starts again from 60.
    countdown.start();
    EXPECT_EQ(button.text(), "59s");
    EXPECT_TRUE(countdown.isRunning());
}

TEST(CodeCountdownTest, AStartWhileRunningDoesNotRestart)
{
    QPushButton button;
    CodeCountdown countdown(&button);
    countdown.start();
    countdown.toCutTime();
    countdown.start();
    // A restart would show 59s here.
    EXPECT_EQ(button.text(), "58s");
    countdown.stop();
    EXPECT_FALSE(countdown.isRunning());
    EXPECT_EQ(button.text(), "58s") << "stopping leaves the button as it is";
}
