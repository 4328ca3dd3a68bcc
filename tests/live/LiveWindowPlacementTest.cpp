/*
 * Checks the height the interpreting window takes for a number of subtitle lines, and where its
 * top edge lands when that height changes. The first test covers the calculation alone; the second
 * applies it to a shown window through its content controller, setting height and position afresh
 * for each case.
 */
#include "live/LiveWindowPlacement.h"

#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "support/TestEnv.h"

#include <QPointer>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

TEST(LiveWindowPlacement, HeightsKeepBetweenOneAndThreeLines)
{
    // The height is 100 plus 100 per line, with the count limited to 1 to 3. The last count
    // exceeds 32 bits: cut to an int first it would turn negative and give 200 instead of 400.
    const QList<QPair<qint64, int>> cases = {
        { -4, 200 },
        { 0, 200 },
        { 1, 200 },
        { 2, 300 },
        { 3, 400 },
        { 4, 400 },
        { 1000000000000, 400 },
    };
    for (const auto& [lines, height] : cases) {
        SCOPED_TRACE(lines);
        EXPECT_EQ(LiveWindowPlacement::heightForLines(lines), height);
    }
}

// A window of fixed size, as the interpreting window is, changes height
// upwards and never above the top of the screen's free area.
TEST(LiveWindowPlacement, TheWindowGrowsUpwardsAndStaysOnTheScreen)
{
    QPointer<WindowHost> window = new WindowHost();
    auto* content = new ViewController();
    window->setContentController(content);
    window->setFixedSize(900, 200);
    window->show();
    ASSERT_TRUE(TestEnv::waitFor([&] { return window->isVisible(); }));
    const QRect area = window->screen()->availableGeometry();
    LiveWindowPlacement placement(content);

    struct Case {
        const char* what;
        int heightBefore;
        int top; // the window's top before, from the free area's top
        qint64 lines;
        // The bottom edge stays put: at top 300 and height 200, three lines need 400, so the top
        // moves to 100. From top 50 the same growth would give -150, which is held at 0.
        int expectedTop;
    };
    const QList<Case> cases = {
        { "room above", 200, 300, 3, 100 },
        { "shrinks", 400, 100, 1, 300 },
        { "no room above", 200, 50, 3, 0 },
        { "same height", 200, 40, 1, 40 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->setFixedHeight(c.heightBefore);
        window->move(area.left() + 10, area.top() + c.top);
        TestEnv::spin(20);
        const int height = LiveWindowPlacement::heightForLines(c.lines);
        placement.fitToLines(c.lines);
        TestEnv::spin(20);
        EXPECT_EQ(window->height(), height);
        EXPECT_EQ(window->minimumHeight(), window->maximumHeight()) << "the size stays fixed";
        EXPECT_EQ(content->preferredContentSize().height(), height);
        EXPECT_EQ(window->pos().y(), area.top() + c.expectedTop);
    }
    delete window.data();
}

}
