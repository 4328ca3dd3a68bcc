/*
 * Pins down how long a notice stays up for its text, and that the length behind it is counted in
 * characters as a reader sees them.
 */
#include "kit/ProgressHUD.h"

#include <gtest/gtest.h>

TEST(ProgressHUDTiming, NoticeDurationFollowsTheClampedFormula)
{
    struct Case {
        QString text;
        double seconds;
    };
    // The expected values follow 0.5 s plus 0.06 s a character, held between 2 and 5 s: 50
    // characters give 3.5, while 10 would give 1.1 and are raised to 2.
    const Case cases[] = {
        { QString(), 2.0 },
        { QString(10, QLatin1Char('a')), 2.0 },
        { QString(25, QLatin1Char('a')), 2.0 },
        { QString(30, QLatin1Char('a')), 2.3 },
        { QString(50, QLatin1Char('a')), 3.5 },
        { QString(74, QLatin1Char('a')), 4.94 },
        { QString(75, QLatin1Char('a')), 5.0 },
        { QString(100, QLatin1Char('a')), 5.0 },
        { QStringLiteral("网络连接失败"), 2.0 },
        { QString(30, QChar(0x4E2D)), 2.3 }, // 30 Chinese characters
        { QString(50, QChar(0x8BD1)), 3.5 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ProgressHUD::noticeDuration(c.text), c.seconds, 1e-9) << c.text.size();
}

TEST(ProgressHUDTiming, CountsUserPerceivedCharacters)
{
    EXPECT_EQ(ProgressHUD::characterCount(QStringLiteral("网络连接失败")), 6);
    // A character outside the basic plane and a letter with a combining mark
    // count one each.
    EXPECT_EQ(ProgressHUD::characterCount(QStringLiteral("\U0001F600e\u0301x")), 3);
    // Each of these takes two QChars; counting QChars would make 60 and 4.1 s.
    QString thirty;
    for (int i = 0; i < 30; ++i)
        thirty += QStringLiteral("\U0001F600");
    EXPECT_NEAR(ProgressHUD::noticeDuration(thirty), 2.3, 1e-9);
}
