/*
 * Checks, with real widgets, how an array of views is turned into layout constraints and what
 * frames those constraints give. The layout tests mostly build a Box, call a method of Dsl on its
 * views, and then read either the constraints held by the root's AnchorLayout or the rectangles
 * solve() returns. Reading constraints shows that nothing was installed, which a frame alone could
 * not prove. The last two tests stand apart: one samples pixels of a progress drawing, the other
 * runs a tap callback.
 */
#include "kit/standalone/ConstraintArrayDSL.h"

#include "kit/ClickRecognizer.h"
#include "kit/standalone/BlockTap1.h"
#include "kit/standalone/SpinningProgressIndicatorLayer.h"
#include "support/TestEnv.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using Dsl = ConstraintArrayDSL;

namespace {
// A container of the given size with n children of a natural size 10 x 10.
struct Box {
    // Owns the children as well: they are parented to it, so the raw pointers in views are valid
    // just as long as root lives.
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    QList<QWidget*> views;
    Box(int n, QSize size = QSize(400, 300))
    {
        root->resize(size);
        for (int i = 0; i < n; ++i) {
            auto* v = new QWidget(root.get());
            v->resize(10, 10);
            views << v;
        }
    }
    // Solves from the constraints present at the moment of the call, so a test can change them and
    // ask again on the same Box.
    QHash<QWidget*, QRect> solve() const { return AnchorLayout::of(root.get())->solve(root->size()); }
};
}

TEST(ConstraintArrayDSL, NearestAndCommonSuperviews)
{
    QWidget root;
    auto* a = new QWidget(&root);
    auto* a1 = new QWidget(a);
    auto* b = new QWidget(&root);
    // Has no parent, so it shares no ancestor with the tree under root.
    QWidget stranger;
    EXPECT_EQ(Dsl::nearestCommonSuperview(a1, b), &root);
    EXPECT_EQ(Dsl::nearestCommonSuperview(a1, a), a) << "a view and its superview";
    EXPECT_EQ(Dsl::nearestCommonSuperview(a, a), a);
    EXPECT_EQ(Dsl::nearestCommonSuperview(nullptr, a), nullptr);
    EXPECT_EQ(Dsl::nearestCommonSuperview(a, &stranger), nullptr);
    // a1 and b meet only at root, and adding a, which is below root, does not change that. An
    // array of one view yields the view itself, not its parent.
    EXPECT_EQ((Dsl { { a1, b, a } }.commonSuperview()), &root);
    EXPECT_EQ((Dsl { { a1 } }.commonSuperview()), a1);
    EXPECT_EQ(Dsl {}.commonSuperview(), nullptr);
}

TEST(ConstraintArrayDSL, HorizontalChainSpacesAndAlignsTops)
{
    Box box(2);
    // The insets are in the order top, left, bottom, right, so { 5, 6, 0, 0 } puts the first view
    // at x 6, y 5.
    Dsl { box.views }.distributeAlongAxis(Dsl::Axis::Horizontal, 8, 50, nullptr, { 5, 6, 0, 0 });
    const auto f = box.solve();
    EXPECT_EQ(f[box.views[0]].topLeft(), QPoint(6, 5));
    EXPECT_EQ(f[box.views[0]].width(), 50);
    // QRect::right() is left + width - 1, hence the + 1 to reach the real edge: 6 + 50 = 56, and
    // the gap of 8 puts the second view at 64.
    EXPECT_EQ(f[box.views[1]].left(), f[box.views[0]].right() + 1 + 8);
    EXPECT_EQ(f[box.views[1]].top(), f[box.views[0]].top());
}

TEST(ConstraintArrayDSL, ChainsStayInsideTheSuperview)
{
    Box box(2, QSize(400, 30));
    // Makes the children taller (60) than the root (30), so the limit at the bottom has to take
    // effect.
    for (QWidget* v : box.views)
        v->resize(10, 60);
    Dsl { box.views }.distributeAlongAxis(Dsl::Axis::Horizontal, 10, 50, nullptr, { 0, 0, 4, 0 });
    const auto f = box.solve();
    // The root is 30 high and the bottom inset is 4, which leaves 30 - 4 = 26 as the lowest edge.
    EXPECT_EQ(f[box.views[0]].bottom() + 1, 26) << "bottom at most S bottom - b";
    EXPECT_EQ(f[box.views[1]].bottom() + 1, 26);

    Box column(2, QSize(200, 300));
    auto* top = new QWidget(column.root.get());
    Anchors::make(top).left(column.root.get()).top(column.root.get(), 20).size(200, 30);
    // The view above ends at 20 + 30 = 50, so the inset of 10 starts the column at y 60; the next
    // view starts at 60 + 40 + 5 = 105. Both are 200 - 15 - 15 = 170 wide.
    Dsl { column.views }.distributeAlongAxis(Dsl::Axis::Vertical, 5, 40, top, { 10, 15, 0, 15 });
    const auto g = column.solve();
    EXPECT_EQ(g[column.views[0]], QRect(15, 60, 170, 40)) << "under T, the sides at high priority";
    EXPECT_EQ(g[column.views[1]], QRect(15, 105, 170, 40));
}

TEST(ConstraintArrayDSL, RowsWrapWhenTheWidthsNoLongerFit)
{
    Box box(3);
    // Two views take 100 + 10 + 100 = 210 of the 250 allowed. A third would need 320, so it starts
    // a row at y 30 + 7 = 37.
    Dsl { box.views }.distributeWithWidths({ 100, 100, 100 }, 30, 250, 10, 7);
    const auto f = box.solve();
    EXPECT_EQ(f[box.views[0]], QRect(0, 0, 100, 30));
    EXPECT_EQ(f[box.views[1]], QRect(110, 0, 100, 30));
    EXPECT_EQ(f[box.views[2]], QRect(0, 37, 100, 30)) << "a new row under the second view, at S left";

    Box mismatch(3);
    // Two widths for three views: the counts do not match, so the call must install nothing
    // instead of placing the views it has widths for.
    Dsl { mismatch.views }.distributeWithWidths({ 100, 100 }, 30, 250, 10, 7);
    EXPECT_TRUE(AnchorLayout::of(mismatch.root.get())->constraints(mismatch.views[0]).isEmpty());
}

TEST(ConstraintArrayDSL, GridOfFiveInTwoColumns)
{
    // The size is chosen to give whole cells: (210 - 10) / 2 = 100 wide, and three rows of 100
    // with two gaps of 10 make up the height of 320.
    Box box(5, QSize(210, 320));
    Dsl { box.views }.distributeInGrid(2, std::nullopt, nullptr, 10, 10);
    auto* layout = AnchorLayout::of(box.root.get());
    // Looks at the constraints and not at the frames, because a view can have the right frame
    // without being tied at its right edge. Only views that close a full row, here 1 and 3, should
    // carry that tie.
    const auto hasRight = [&](int i) {
        for (const Anchors::Constraint& c : layout->constraints(box.views[i]))
            if (c.attr == Anchors::Right)
                return true;
        return false;
    };
    EXPECT_FALSE(hasRight(0));
    EXPECT_TRUE(hasRight(1));
    EXPECT_FALSE(hasRight(2));
    EXPECT_TRUE(hasRight(3));
    EXPECT_FALSE(hasRight(4)) << "the last row is not full";
    const auto f = box.solve();
    EXPECT_EQ(f[box.views[0]], QRect(0, 0, 100, 100));
    EXPECT_EQ(f[box.views[1]], QRect(110, 0, 100, 100));
    // Two rows with their gaps lie above it: 2 * (100 + 10) = 220. Its width stays that of a
    // column although the rest of the row is free.
    EXPECT_EQ(f[box.views[4]], QRect(0, 220, 100, 100)) << "alone in the last row, under view 2";
}

TEST(ConstraintArrayDSL, NothingForTooFewViewsOrNoColumns)
{
    // Two different reasons to do nothing: one has a single view, with no neighbour to space it
    // against, while grid has enough views but is asked for zero columns.
    Box one(1), grid(3);
    Dsl { one.views }.distributeAlongAxis(Dsl::Axis::Horizontal, 8);
    Dsl { one.views }.distributeInGrid(1);
    Dsl { grid.views }.distributeInGrid(0);
    Dsl {}.distributeWithWidths({}, 10, 100, 0, 0);
    EXPECT_TRUE(AnchorLayout::of(one.root.get())->constraints(one.views[0]).isEmpty());
    for (QWidget* v : grid.views)
        EXPECT_TRUE(AnchorLayout::of(grid.root.get())->constraints(v).isEmpty());

    QWidget loose1, loose2;
    Dsl { { &loose1, &loose2 } }.distributeAlongAxis(Dsl::Axis::Vertical, 4); // no common superview: no crash
}

TEST(ConstraintArrayDSL, BuildersRunForEachViewInOrder)
{
    Box box(3);
    const Dsl dsl { box.views };
    const auto prepared = dsl.prepareConstraintsForEach([](Anchors::Maker& m) { m.size(20, 30); });
    // size() adds a width and a height for each view, so three views give 6 pairs, grouped by
    // view: entries 0 and 1 belong to the first, 2 and 3 to the second.
    ASSERT_EQ(prepared.size(), 6);
    EXPECT_EQ(prepared[0].first, box.views[0]);
    EXPECT_EQ(prepared[2].first, box.views[1]);
    EXPECT_TRUE(AnchorLayout::of(box.root.get())->constraints(box.views[0]).isEmpty()) << "prepared, not installed";

    dsl.makeConstraintsForEach(
        [&](Anchors::Maker& m) { m.left(box.root.get(), 5).top(box.root.get(), 5).size(20, 30); });
    // The constraints refer to the root and not to a neighbour, so all three views get the same
    // frame and any of them can be checked.
    EXPECT_EQ(box.solve()[box.views[2]], QRect(5, 5, 20, 30));
    // An update replaces the width alone; the left, top and height of 30 set before must survive
    // it.
    dsl.updateConstraintsForEach([](Anchors::Maker& m) { m.width(40); });
    EXPECT_EQ(box.solve()[box.views[1]], QRect(5, 5, 40, 30));
    // A remake starts over: the earlier left 5, top 5 and width 40 must be gone for the new frame
    // to come out exactly.
    dsl.remakeConstraintsForEach(
        [&](Anchors::Maker& m) { m.left(box.root.get(), 1).top(box.root.get(), 2).size(3, 4); });
    EXPECT_EQ(box.solve()[box.views[0]], QRect(1, 2, 3, 4));
    dsl.removeConstraintsForEach();
    EXPECT_TRUE(AnchorLayout::of(box.root.get())->constraints(box.views[1]).isEmpty());
}

// The determinate drawing: an outline circle, and a pie from the top
// clockwise for the value.
TEST(SpinningProgressIndicatorLayer, DeterminateDrawingShowsTheValueFromTheTopClockwise)
{
    SpinningProgressIndicatorLayer layer;
    layer.resize(100, 100);
    EXPECT_EQ(layer.numFins, 0);
    layer.advancePosition(); // no fins: nothing happens
    EXPECT_FALSE(layer.hasAnimationTimer());

    // Draws on a fresh transparent image each time, so the alpha of a pixel tells whether this one
    // call painted there.
    const auto draw = [&] {
        QImage image(100, 100, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        layer.drawDeterminate(painter, QRectF(0, 0, 100, 100));
        return image;
    };
    EXPECT_EQ(qAlpha(draw().pixel(50, 2)), 0) << "not determinate: nothing";
    layer.setDeterminate(true);
    layer.setMaxValue(8);
    EXPECT_EQ(qAlpha(draw().pixel(50, 2)), 0) << "no colour: nothing";
    layer.foreColor = QColor(Qt::blue);
    QImage ring = draw();
    // r = (100 - 2) / 2.1 = 46.7 around (50, 50).
    EXPECT_GT(qAlpha(ring.pixel(50, 3)), 100) << "the outline";
    // This point is inside the ring, in the quarter a clockwise pie fills first, so a clear pixel
    // means no sector was painted.
    EXPECT_EQ(qAlpha(ring.pixel(60, 40)), 0) << "value 0: outline only";

    // 2 of 8 is 90 degrees. The points sampled are about 28 pixels from the centre, well inside
    // the radius of 46.7, so the outline cannot affect them.
    layer.setDoubleValue(2); // a quarter
    const QImage quarter = draw();
    EXPECT_EQ(qAlpha(quarter.pixel(70, 30)), 255) << "upper right";
    EXPECT_EQ(qAlpha(quarter.pixel(30, 30)), 0) << "upper left";
    EXPECT_EQ(qAlpha(quarter.pixel(70, 70)), 0) << "lower right";

    // 6 of 8 is 270 degrees clockwise from the top, which leaves only the upper left quarter
    // empty.
    layer.setDoubleValue(6);
    const QImage three = draw();
    EXPECT_EQ(qAlpha(three.pixel(70, 70)), 255);
    EXPECT_EQ(qAlpha(three.pixel(30, 70)), 255);
    EXPECT_EQ(qAlpha(three.pixel(30, 30)), 0);
}

TEST(BlockTap1, DidTapRunsTheCallbackWithTheRecogniser)
{
    QWidget view;
    ClickRecognizer recognizer(&view);
    BlockTap1 tap;
    tap.didTap(recognizer); // no callback: nothing
    ClickRecognizer* seen = nullptr;
    tap.tapAction = [&](ClickRecognizer& r) { seen = &r; };
    tap.didTap(recognizer);
    // Compares addresses: the callback must get the very recogniser that was passed in, not a
    // copy.
    EXPECT_EQ(seen, &recognizer);
}
