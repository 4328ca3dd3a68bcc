/*
 * Checks the arithmetic of a screen snip with plain numbers, so no window or real screen is
 * needed. Two conversions, toGlobal and toQt, run on an object built from the primary screen's
 * rectangle; the other calls are static and get their panel, screen or height as arguments. The
 * cases follow a snip through: convert between y-down and y-up spaces, pick the window under the
 * pointer, turn a drag into a selection, place handles and bars around it, then store the region
 * and place it again. The tests share no state, so they can run in any order.
 */
#include "screen/SnipGeometry.h"

#include <gtest/gtest.h>

TEST(SnipGeometry, QtAndGlobalSpacesMeetAtThePrimaryBottomLeft)
{
    // The primary's bottom edge becomes y = 0 and y then grows upward. A point only has its y
    // flipped, but a rectangle is named by its lowest corner, so its height comes off too: 1080 -
    // 20 - 200 = 860.
    const SnipGeometry g(QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(g.toGlobal(QPointF(100, 1080)), QPointF(100, 0));
    EXPECT_EQ(g.toGlobal(QPointF(0, 0)), QPointF(0, 1080));
    EXPECT_EQ(g.toGlobal(QRectF(10, 20, 300, 200)), QRectF(10, 860, 300, 200));
    // Converting there and back must give the same rectangle.
    EXPECT_EQ(g.toQt(g.toGlobal(QRectF(10, 20, 300, 200))), QRectF(10, 20, 300, 200));
    // A second screen to the right, taller, its top aligned with the primary's.
    EXPECT_EQ(g.toGlobal(QRectF(1920, 0, 1440, 1200)), QRectF(1920, -120, 1440, 1200));
    // A primary that does not start at the Qt origin.
    const SnipGeometry shifted(QRectF(1440, 0, 1920, 1080));
    // Both axes are measured from the primary's corner: x is 0 - 1440 = -1440, and y is 1080 - 0 -
    // 900 = 180.
    EXPECT_EQ(shifted.toGlobal(QRectF(0, 0, 1440, 900)), QRectF(-1440, 180, 1440, 900));
    // The same flip against a bare height, with no shift in x: 1080 - 20 - 40 = 1020.
    EXPECT_EQ(SnipGeometry::flipRect(QRectF(10, 20, 30, 40), 1080), QRectF(10, 1020, 30, 40));
}

TEST(SnipGeometry, HighlightPicksTheWindowUnderThePointer)
{
    const QRectF screen(0, 0, 1920, 1080);
    // The second value is the window's layer. A layer-0 window under the pointer wins over other
    // layers, whatever its size or place in the list.
    const SnipWindowInfo palette { QRectF(100, 100, 200, 200), 3 };
    const SnipWindowInfo editor { QRectF(50, 50, 800, 600), 0 };
    const SnipWindowInfo back { QRectF(0, 0, 1000, 900), 0 };
    const SnipWindowInfo desktop { QRectF(0, 0, 1920, 1080), -1000 };
    const SnipWindowInfo dock { QRectF(0, 0, 1920, 60), 20 };
    struct Case {
        QList<SnipWindowInfo> windows;
        QPointF pointer;
        QRectF expected;
    };
    // The order of each list matters, front-most first: it decides between layer-0 windows and
    // between equal areas. When no window holds the pointer, the whole screen is the answer.
    const QList<Case> cases = {
        { { palette, editor, back, desktop }, { 150, 150 }, editor.bounds }, // layer 0 wins over a smaller palette
        { { editor, palette }, { 150, 150 }, editor.bounds }, // the front-most layer-0 window
        { { palette, desktop }, { 150, 150 }, palette.bounds }, // only other layers: the smallest
        { { desktop }, { 1500, 900 }, screen }, // desktop as large as the screen
        { {}, { 10, 10 }, screen }, // empty list
        { { dock, palette }, { 10, 10 }, dock.bounds }, { { editor }, { 850, 300 }, screen }, // right edge is outside
        { { editor }, { 50, 50 }, editor.bounds }, // bottom-left edge is inside
        { { SnipWindowInfo { QRectF(0, 0, 100, 100), 5 }, SnipWindowInfo { QRectF(0, 0, 100, 100), 6 } }, { 5, 5 },
            QRectF(0, 0, 100, 100) }, // tie: the earlier one
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnipGeometry::highlightRect(c.windows, screen, c.pointer), c.expected)
            << c.pointer.x() << "," << c.pointer.y();
}

TEST(SnipGeometry, SelectionRoundsThePressDownAndTheDragUp)
{
    // The press and the drag end round in opposite directions, on each axis and whichever way the
    // drag went: 48.9 becomes 49 although the pointer moved towards smaller y.
    const QPointF start = SnipGeometry::floorPoint(QPointF(100.7, 50.2));
    const QPointF end = SnipGeometry::ceilPoint(QPointF(103.1, 48.9));
    EXPECT_EQ(start, QPointF(100, 50));
    EXPECT_EQ(end, QPointF(104, 49));
    const QRectF panel(0, 0, 1920, 1080);
    // Both end pixels count, so each side is the distance plus one: 104 - 100 + 1 = 5 wide and 50
    // - 49 + 1 = 2 high. A click without a drag therefore still selects one pixel.
    EXPECT_EQ(SnipGeometry::selectionRect(start, end, panel), QRectF(100, 49, 5, 2));
    EXPECT_EQ(SnipGeometry::selectionRect(QPointF(10, 10), QPointF(10, 10), panel), QRectF(10, 10, 1, 1));
    // A drag past the panel's edge is clipped to it; a drag wholly outside is empty.
    EXPECT_EQ(SnipGeometry::selectionRect(QPointF(1900, 1000), QPointF(2100, 1200), panel), QRectF(1900, 1000, 20, 80));
    // Nothing of this drag is on the panel, and the result is the zero rectangle, not an empty one
    // that keeps the drag's position.
    EXPECT_EQ(SnipGeometry::selectionRect(QPointF(2000, 10), QPointF(2100, 20), panel), QRectF(0, 0, 0, 0));
    // Fractions of a pixel round the size up, so a partly covered last column or row is kept.
    EXPECT_EQ(SnipGeometry::cropRect(QRectF(0, 0, 100.2, 49.9)), QRect(0, 0, 101, 50));
}

TEST(SnipGeometry, HandlesToolbarAndCancelButtonPlaces)
{
    // One side of 5 is enough to hide the handles; both sides must reach 6.
    EXPECT_FALSE(SnipGeometry::showsHandles(QSizeF(5, 100)));
    EXPECT_FALSE(SnipGeometry::showsHandles(QSizeF(100, 5)));
    EXPECT_TRUE(SnipGeometry::showsHandles(QSizeF(6, 6)));
    const QList<QRectF> handles = SnipGeometry::handleFrames(QSizeF(100, 60));
    // An assertion that ends the test, because the lines below index the list up to 7.
    ASSERT_EQ(handles.size(), 8);
    EXPECT_EQ(handles[0], QRectF(0, 0, 8, 8));
    // Handles are 8 by 8 and lie inside the selection, row by row from y = 0. A middle one starts
    // at (100 - 8) / 2 = 46, a far one at 100 - 8 = 92.
    EXPECT_EQ(handles[1], QRectF(46, 0, 8, 8));
    EXPECT_EQ(handles[2], QRectF(92, 0, 8, 8));
    EXPECT_EQ(handles[3], QRectF(0, 26, 8, 8));
    EXPECT_EQ(handles[4], QRectF(92, 26, 8, 8));
    EXPECT_EQ(handles[5], QRectF(0, 52, 8, 8));
    EXPECT_EQ(handles[6], QRectF(46, 52, 8, 8));
    EXPECT_EQ(handles[7], QRectF(92, 52, 8, 8));
    // Buttons are laid out from the left, 90 wide with gaps of 15, so a wider toolbar must not
    // move them.
    for (qreal width : { 340.0, 600.0 }) {
        EXPECT_EQ(SnipGeometry::toolButtonFrame(0, QSizeF(width, 40)), QRectF(10, 14, 90, 26));
        EXPECT_EQ(SnipGeometry::toolButtonFrame(1, QSizeF(width, 40)), QRectF(115, 14, 90, 26));
        EXPECT_EQ(SnipGeometry::toolButtonFrame(2, QSizeF(width, 40)), QRectF(220, 14, 90, 26));
    }
    EXPECT_EQ(SnipGeometry::windowToWidget(QRectF(560, 260, 340, 40), 1080), QRectF(560, 780, 340, 40));
}

// The toolbar and the cancel button lie on the panel wherever the selection
// is: below it when there is room, else above it, else inside it along its
// bottom edge; moved in from a side they would cross (window space, y up).
TEST(SnipGeometry, BarsLieOnThePanelWhereverTheSelectionIs)
{
    const QSizeF screen(1440, 900);
    const QSizeF toolbar(340, 40);
    const QSizeF button(100, 30);
    struct Case {
        const char* name;
        QRectF selection;
        QSizeF bar;
        QSizeF panel;
        QRectF expected;
    };
    // The bar's right end lines up with the selection's: 500 + 400 - 340 = 560. Below means y =
    // 300 - 40 = 260. With the selection at y = 39 that would be -1, so the bar goes above, at 39
    // + 200 = 239.
    const Case cases[] = {
        { "room below", QRectF(500, 300, 400, 200), toolbar, screen, QRectF(560, 260, 340, 40) },
        { "on the top edge", QRectF(500, 700, 400, 200), toolbar, screen, QRectF(560, 660, 340, 40) },
        { "exactly room below", QRectF(500, 40, 400, 200), toolbar, screen, QRectF(560, 0, 340, 40) },
        { "on the bottom edge", QRectF(500, 0, 400, 200), toolbar, screen, QRectF(560, 200, 340, 40) },
        { "too little room below", QRectF(500, 39, 400, 200), toolbar, screen, QRectF(560, 239, 340, 40) },
        { "bottom and top edges", QRectF(500, 0, 400, 900), toolbar, screen, QRectF(560, 0, 340, 40) },
        // Dragged from (2, 2) to (1430, 880) on the screen.
        { "nearly the whole screen", QRectF(2, 19, 1429, 879), toolbar, screen, QRectF(1091, 19, 340, 40) },
        { "the whole screen", QRectF(0, 0, 1440, 900), toolbar, screen, QRectF(1100, 0, 340, 40) },
        { "on the left edge, narrow", QRectF(0, 300, 100, 200), toolbar, screen, QRectF(0, 260, 340, 40) },
        { "on the right edge", QRectF(1040, 300, 400, 200), toolbar, screen, QRectF(1100, 260, 340, 40) },
        { "bottom-left corner, small", QRectF(0, 0, 50, 50), toolbar, screen, QRectF(0, 50, 340, 40) },
        { "top-right corner", QRectF(1340, 800, 100, 100), toolbar, screen, QRectF(1100, 760, 340, 40) },
        { "a panel smaller than the bar", QRectF(0, 0, 300, 30), toolbar, QSizeF(300, 30), QRectF(0, 0, 340, 40) },
        { "cancel: room below", QRectF(10, 100, 300, 200), button, screen, QRectF(210, 70, 100, 30) },
        { "cancel: on the bottom edge", QRectF(10, 20, 300, 200), button, screen, QRectF(210, 220, 100, 30) },
        { "cancel: the whole screen", QRectF(0, 0, 1440, 900), button, screen, QRectF(1340, 0, 100, 30) },
        // A stored region made on a larger screen reaches past this one.
        { "cancel: past the corner", QRectF(1300, -50, 400, 100), button, screen, QRectF(1340, 50, 100, 30) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF frame = SnipGeometry::barFrame(c.selection, c.bar, c.panel);
        EXPECT_EQ(frame, c.expected);
        // A bar larger than its panel cannot be contained in it; that case only checks that the
        // bar starts at the panel's corner.
        if (c.bar.width() <= c.panel.width() && c.bar.height() <= c.panel.height()) {
            EXPECT_TRUE(QRectF(QPointF(0, 0), c.panel).contains(frame));
        }
    }
    // These two wrappers supply the bar sizes themselves, 340 by 40 and 100 by 30, and must agree
    // with the matching rows above.
    EXPECT_EQ(SnipGeometry::toolbarFrame(QRectF(0, 0, 1440, 900), screen), QRectF(1100, 0, 340, 40));
    EXPECT_EQ(SnipGeometry::cancelButtonFrame(QRectF(10, 20, 300, 200), screen), QRectF(210, 220, 100, 30));
}

TEST(SnipGeometry, SavedRegionKeys)
{
    // All four numbers round up, and the position is stored as given, without the screen's origin.
    // The last value is 1 for a screen whose origin x is positive and 0 for the others tried here.
    EXPECT_EQ(SnipGeometry::savedRegion(QRectF(10.2, 20.0, 100.5, 50.1), QRectF(1920, 0, 1440, 900)),
        (SnipRegion { 11, 20, 101, 51, 1 }));
    EXPECT_EQ(SnipGeometry::savedRegion(QRectF(10.2, 20.0, 100.5, 50.1), QRectF(-1440, 0, 1440, 900)).index, 0);
    EXPECT_EQ(SnipGeometry::savedRegion(QRectF(0, 0, 5, 5), QRectF(0, 0, 1920, 1080)), (SnipRegion { 0, 0, 5, 5, 0 }));
}

TEST(SnipGeometry, RememberedRegionPlacement)
{
    const QRectF primary(0, 0, 1920, 1080);
    const QRectF right(1920, 0, 1440, 900);
    const QRectF left(-1440, 0, 1440, 900);
    const QRectF zero(0, 0, 0, 0);
    const SnipRegion onPrimary { 10, 20, 300, 200, 0 };
    const SnipRegion onRight { 10, 20, 300, 200, 1 };
    struct Case {
        std::optional<SnipRegion> region;
        QRectF screen;
        QRectF shown;
        bool translates;
    };
    // With nothing stored, a default rectangle is shown on either screen without adding its
    // origin, yet only the primary translates. A stored region is offset by the origin of a screen
    // that matches its index: 3360 + 10 = 3370 and 100 + 20 = 120. Elsewhere it is the zero
    // rectangle and does not translate.
    const QList<Case> cases = {
        { std::nullopt, primary, QRectF(100, 100, 400, 500), true },
        { std::nullopt, right, QRectF(100, 100, 400, 500), false },
        { onPrimary, primary, QRectF(10, 20, 300, 200), true }, { onPrimary, right, zero, false },
        { onPrimary, left, zero, false }, { onRight, right, QRectF(1930, 20, 300, 200), true },
        { onRight, primary, zero, false }, { onRight, QRectF(3360, 100, 1440, 900), QRectF(3370, 120, 300, 200), true },
        { onRight, left, QRectF(-1430, 20, 300, 200), true }, // any origin x other than 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SnipGeometry::rememberedRect(c.region, c.screen), c.shown) << c.screen.x();
        EXPECT_EQ(SnipGeometry::translatesOn(c.region, c.screen), c.translates) << c.screen.x();
    }
}
