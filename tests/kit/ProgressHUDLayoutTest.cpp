/*
 * Checks the arithmetic that places a HUD's panel, indicator and text in a container, with no
 * widget shown. input() packs the container size, mode and measured sizes, and computeLayout turns
 * them into rectangles. Those are QRectF values, so bottom() is top plus height exactly, without
 * the off-by-one of QRect. The figures that recur are a margin of 18 on each side, 36 for both,
 * and a small gap of 4.
 */
#include "kit/ProgressHUD.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
ProgressHUD::LayoutInput input(qreal w, qreal h, ProgressHUDMode mode, QSizeF indicator, QSizeF text)
{
    // The position is left at its default, which puts the panel in the lower part of the
    // container.
    ProgressHUD::LayoutInput in;
    in.width = w;
    in.height = h;
    in.mode = mode;
    in.indicatorSize = indicator;
    in.textSize = text;
    return in;
}
}

TEST(ProgressHUDLayout, TextOnlyPanelInTheMainWindow)
{
    // 1000 x 500 container, text measured 120 x 25.
    const auto l = ProgressHUD::computeLayout(input(1000, 500, ProgressHUDMode::Text, QSizeF(), QSizeF(120, 25)));
    // The panel comes to 166 x 61: the text's 120 x 25, plus 36 for the margins each way and 10
    // more in width for the space beside the text.
    const qreal PH = 25 + 36;
    const qreal PW = 36 + 120 + 10;
    EXPECT_EQ(l.size, QSizeF(PW, PH));
    EXPECT_EQ(l.panel.width(), PW);
    EXPECT_EQ(l.panel.height(), PH);
    // (1000 - 166) / 2 puts the left edge at 417.
    EXPECT_EQ(l.panel.left(), std::round((1000 - PW) / 2));
    // The bottom edge lies round((H - PH) / 2) - H/5 above the container's bottom.
    EXPECT_EQ(500 - l.panel.bottom(), std::round((500 - PH) / 2) - 100);
    // The text sits M above the panel's bottom, 5 px in from each side.
    EXPECT_EQ(l.panel.bottom() - l.label.bottom(), 18);
    // 120 plus 5 on each side is 130, and with 18 to the left and right that fills the panel's
    // 166.
    EXPECT_EQ(l.label.size(), QSizeF(130, 25));
    EXPECT_EQ(l.label.left() - l.panel.left(), 18);
}

TEST(ProgressHUDLayout, SpinnerAboveText)
{
    const auto l
        = ProgressHUD::computeLayout(input(1000, 500, ProgressHUDMode::Indeterminate, QSizeF(60, 60), QSizeF(80, 25)));
    // From the top down: 18 margin, 60 spinner, 12 gap, 25 text and 14 below make the same 129.
    EXPECT_EQ(l.size.height(), 25 + 60 + 2 * 4 + 36);
    EXPECT_EQ(l.size.width(), 36 + 90);
    EXPECT_EQ(l.indicator.size(), QSizeF(60, 60));
    EXPECT_EQ(l.indicator.left(), std::round((1000 - 60) / 2.0));
    // Spinner top M below the panel top; text bottom M - P above the panel's
    // bottom; 3P between text and spinner.
    EXPECT_EQ(l.indicator.top() - l.panel.top(), 18);
    EXPECT_EQ(l.panel.bottom() - l.label.bottom(), 14);
    EXPECT_EQ(l.label.top() - l.indicator.bottom(), 12);
}

TEST(ProgressHUDLayout, TextWiderThanTheBoundIsCut)
{
    const auto l = ProgressHUD::computeLayout(input(300, 200, ProgressHUDMode::Text, QSizeF(), QSizeF(900, 50)));
    // The bound is 300 - 72 = 228, so the label is cut from 910 to 228 and the panel is 264 wide.
    // The height stays as measured.
    EXPECT_EQ(l.label.width(), 300 - 4 * 18);
    EXPECT_EQ(l.label.height(), 50);
    EXPECT_EQ(l.size.width(), 300 - 4 * 18 + 36);
}

TEST(ProgressHUDLayout, PositionsMoveThePanel)
{
    const QSizeF text(100, 20);
    const auto top = ProgressHUD::computeLayout([&] {
        auto in = input(1000, 500, ProgressHUDMode::Text, QSizeF(), text);
        in.position = ProgressHUDPosition::Top;
        return in;
    }());
    const auto center = ProgressHUD::computeLayout([&] {
        auto in = input(1000, 500, ProgressHUDMode::Text, QSizeF(), text);
        in.position = ProgressHUDPosition::Center;
        return in;
    }());
    const auto bottom = ProgressHUD::computeLayout(input(1000, 500, ProgressHUDMode::Text, QSizeF(), text));
    // The panel is 56 high, so its top is at 222 when centred. Top and Bottom shift it by a fifth
    // of the container's height, 500 / 5 = 100, to 122 and 322.
    EXPECT_EQ(center.panel.center().y(), 250);
    EXPECT_EQ(center.panel.top() - top.panel.top(), 100);
    EXPECT_EQ(bottom.panel.top() - center.panel.top(), 100);
}

TEST(ProgressHUDLayout, DrawnSymbolsReserveSpinnerHeight)
{
    const auto l = ProgressHUD::computeLayout(input(1000, 500, ProgressHUDMode::Error, QSizeF(), QSizeF(100, 20)));
    // The indicator size passed in is empty, yet 60 is still reserved for the symbol, which gives
    // a height of 124.
    EXPECT_EQ(l.size.height(), 20 + 60 + 8 + 36);
    EXPECT_EQ(l.size.width(), 36 + 110);
    EXPECT_EQ(l.symbolCenter.y() - l.panel.top(), 54);
    EXPECT_EQ(l.symbolCenter.x(), l.panel.center().x());
}

TEST(ProgressHUDLayout, EmptyTextLeavesOnlyTheIndicator)
{
    const auto l
        = ProgressHUD::computeLayout(input(1000, 500, ProgressHUDMode::Indeterminate, QSizeF(60, 60), QSizeF()));
    // Without text one of the two gaps of 4 and the 10 beside the text fall away, which leaves 96
    // x 100.
    EXPECT_EQ(l.size, QSizeF(36 + 60, 60 + 4 + 36));
    EXPECT_EQ(l.label.size(), QSizeF(0, 0));
}
