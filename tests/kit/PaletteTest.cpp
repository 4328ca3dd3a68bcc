/*
 * Checks the scaling and colour helpers against worked values, and that the shared fonts and
 * colours are single objects handed out by reference.
 */
#include "kit/Palette.h"

#include <gtest/gtest.h>

TEST(Palette, ScaledTruncatesTowardZero)
{
    struct Case {
        double screen, design, x, expected;
    };
    // The value is x * screen / design with the fraction dropped: 99 * 1440 / 1200 = 118.8 gives
    // 118. For -99 the result is -118, where rounding down would give -119.
    const Case cases[] = {
        { 1440, 1200, 100, 120 }, { 1440, 1200, 99, 118 }, { 1440, 1200, -99, -118 }, { 1440, 1200, 0, 0 },
        { 900, 700, 700, 900 }, { 899.6, 700, 700, 899 }, { 0, 1200, 500, 0 }, // no screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(Palette::scaled(c.screen, c.design, c.x), c.expected) << c.screen << " " << c.x;
}

TEST(Palette, RgbColorDividesComponentsAndKeepsAlpha)
{
    const QColor white = rgbColor(255, 255, 255, 0.5);
    EXPECT_FLOAT_EQ(white.redF(), 1.0f);
    EXPECT_FLOAT_EQ(white.blueF(), 1.0f);
    EXPECT_NEAR(white.alphaF(), 0.5, 1e-3);
    const QColor black = rgbColor(0, 0, 0, 1);
    EXPECT_EQ(black.rgba(), qRgba(0, 0, 0, 255));
    EXPECT_EQ(rgbColor(15, 227, 189, 1).rgb(), qRgb(15, 227, 189));
}

TEST(Palette, ColorFromHexAcceptsOnlyHashAndSixDigits)
{
    const auto c = colorFromHex(QStringLiteral("#183BAF"), 0.7);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->rgb(), qRgb(0x18, 0x3B, 0xAF));
    // The tolerance leaves room for an alpha kept in 8 bits: 0.7 * 255 = 178.5, and 178 / 255 is
    // about 0.698.
    EXPECT_NEAR(c->alphaF(), 0.7, 1e-2);
    // "red" is a name QColor itself accepts, so passing the text straight to QColor would not be
    // enough.
    for (const char* bad : { "183BAF", "#183BA", "#183BAFF", "#GGGGGG", "", "red", " #183BAF" })
        EXPECT_FALSE(colorFromHex(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(Palette, SharedFontsArePixelSizedAndMadeOnce)
{
    // Comparing addresses shows that both calls return the same object, not two equal ones.
    EXPECT_EQ(&systemFont15(), &systemFont15());
    EXPECT_EQ(systemFont10().pixelSize(), 10);
    EXPECT_EQ(systemFont15().pixelSize(), 15);
    EXPECT_EQ(systemFont17().pixelSize(), 17);
    EXPECT_EQ(&color333333(), &color333333());
    EXPECT_EQ(color333333().rgb(), qRgb(0x33, 0x33, 0x33));
    EXPECT_EQ(colorF0F0F0().rgb(), qRgb(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(colorAAAAAA().alpha(), 255);
}
