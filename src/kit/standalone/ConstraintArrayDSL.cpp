/*
 * Applies anchor relations to an array of views. The ForEach methods run a builder on a Maker for
 * each view or clear the views' relations. The distribute methods find the common superview S,
 * then walk the array in order and tie each view to S, to the view before it or, in the grid, to
 * the one above, so the order of the array is the order on screen. They only state relations; the
 * anchor solver works out the positions.
 */
#include "kit/standalone/ConstraintArrayDSL.h"

#include <QWidget>
#include <cmath>

using namespace Anchors;

QList<QPair<QWidget*, Constraint>> ConstraintArrayDSL::prepareConstraintsForEach(const Builder& builder) const
{
    QList<QPair<QWidget*, Constraint>> out;
    for (QWidget* view : array) {
        Maker maker = Maker::preparing(view, &out);
        builder(maker);
    }
    return out;
}

void ConstraintArrayDSL::makeConstraintsForEach(const Builder& builder) const
{
    for (QWidget* view : array) {
        Maker maker = Anchors::make(view);
        builder(maker);
    }
}

void ConstraintArrayDSL::remakeConstraintsForEach(const Builder& builder) const
{
    for (QWidget* view : array) {
        Maker maker = Anchors::remake(view);
        builder(maker);
    }
}

void ConstraintArrayDSL::updateConstraintsForEach(const Builder& builder) const
{
    for (QWidget* view : array) {
        Maker maker = Anchors::update(view);
        builder(maker);
    }
}

// A view's relations are held by the layout of its parent, so a view without a parent has nothing
// to clear and is skipped.
void ConstraintArrayDSL::removeConstraintsForEach() const
{
    for (QWidget* view : array)
        if (view && view->parentWidget())
            AnchorLayout::of(view->parentWidget())->clearConstraints(view);
}

// Climbs from a and, at each step, searches b's whole chain, so the first match is the nearest. A
// view counts as its own ancestor: if a contains b, the result is a.
QWidget* ConstraintArrayDSL::nearestCommonSuperview(QWidget* a, QWidget* b)
{
    for (QWidget* x = a; x; x = x->parentWidget())
        for (QWidget* y = b; y; y = y->parentWidget())
            if (x == y)
                return x;
    return nullptr;
}

// Folds the array pairwise and stops as soon as two views share no ancestor. A single view gives
// itself.
QWidget* ConstraintArrayDSL::commonSuperview() const
{
    if (array.isEmpty())
        return nullptr;
    QWidget* result = array.first();
    for (int i = 1; i < array.size() && result; ++i)
        result = nearestCommonSuperview(result, array.at(i));
    return result;
}

namespace {
// The first row's top: T's bottom + t, or S's top + t.
void firstRowTop(Maker& m, QWidget* s, QWidget* topView, qreal t)
{
    if (topView)
        m.top(topView, t, Bottom);
    else
        m.top(s, t, Top);
}
}

// Chains the views one after another. Horizontally, with a left inset of 10, item length 50 and
// spacing 8, the left edges are at 10, 68 and 126.
void ConstraintArrayDSL::distributeAlongAxis(
    Axis axis, qreal spacing, std::optional<qreal> itemLength, QWidget* topView, Insets insets) const
{
    QWidget* s = commonSuperview();
    if (array.size() < 2 || !s)
        return;
    QWidget* previous = nullptr;
    for (QWidget* view : array) {
        Maker m = Anchors::make(view);
        if (axis == Axis::Horizontal) {
            if (itemLength)
                m.width(*itemLength);
            if (!previous) {
                firstRowTop(m, s, topView, insets.top);
                m.left(s, insets.left, Left);
            } else {
                m.top(previous, 0, Top);
                m.left(previous, spacing, Right);
            }
            // A limit and not an equality: the chain may end short of the inset, and views are not
            // stretched to reach it.
            m.constrain(Right, AtMost, s, Right, -insets.right);
            m.constrain(Bottom, AtMost, s, Bottom, -insets.bottom);
        } else {
            if (itemLength)
                m.height(*itemLength);
            if (!previous) {
                firstRowTop(m, s, topView, insets.top);
                m.centerX(s);
                // With unequal left and right insets the centre and both sides cannot all hold, so
                // the sides carry a priority of their own.
                m.constrain(Left, Equal, s, Left, insets.left, kHighPriority);
                m.constrain(Right, Equal, s, Right, -insets.right, kHighPriority);
            } else {
                m.top(previous, spacing, Bottom);
                m.centerX(s);
                // Later views copy the sides of the one before, so the first view's width runs
                // down the column.
                m.constrain(Left, Equal, previous, Left, 0, kHighPriority);
                m.constrain(Right, Equal, previous, Right, 0, kHighPriority);
            }
            m.constrain(Bottom, AtMost, s, Bottom, -insets.bottom);
        }
        previous = view;
    }
}

void ConstraintArrayDSL::distributeWithWidths(const QList<qreal>& widths, qreal itemHeight, qreal maxWidth,
    qreal horizontalSpacing, qreal verticalSpacing, QWidget* topView, Insets insets) const
{
    QWidget* s = commonSuperview();
    if (array.size() < 2 || widths.size() != array.size() || !s)
        return;
    // The width a row may fill between the insets; x below is counted from the left inset, not
    // from S's edge.
    const qreal usable = maxWidth - insets.left - insets.right;
    qreal x = 0;
    QWidget* previous = nullptr;
    for (int i = 0; i < array.size(); ++i) {
        QWidget* view = array.at(i);
        // A view wider than a row is cut to the row's width.
        const qreal w = std::min(usable, widths.at(i));
        Maker m = Anchors::make(view);
        m.width(w);
        m.constrain(Bottom, AtMost, s, Bottom, -insets.bottom);
        m.height(itemHeight);
        if (!previous) {
            firstRowTop(m, s, topView, insets.top);
            m.left(s, insets.left, Left);
            x = w + horizontalSpacing;
        } else {
            m.constrain(Right, AtMost, view->parentWidget(), Right, -insets.right);
            // x is where the next view would start. With 300 usable, spacing 10 and widths 100,
            // 120 and 90, x goes 110, 240; then 240 + 90 passes 300, so the third view opens a new
            // row. A view that fits exactly stays.
            if (x + w > usable) {
                // The views share one height, so the previous view's bottom is the bottom of its
                // row.
                m.top(previous, verticalSpacing, Bottom);
                m.left(s, insets.left, Left);
                x = w + horizontalSpacing;
            } else {
                m.top(previous, 0, Top);
                m.left(previous, horizontalSpacing, Right);
                x += w + horizontalSpacing;
            }
        }
        previous = view;
    }
}

// Sizes the first view and has the others copy it. With S 340 wide, three columns, side insets of
// 10 and spacing 10, the width is (340 - 20 - 20) / 3 = 100.
void ConstraintArrayDSL::distributeInGrid(int columns, std::optional<qreal> itemHeight, QWidget* topView,
    qreal verticalSpacing, qreal horizontalSpacing, Insets insets) const
{
    QWidget* s = commonSuperview();
    if (array.size() < 2 || columns < 1 || !s)
        return;
    const int count = int(array.size());
    // Rounds up, so a partly filled last row counts: 7 views in 3 columns make (7 + 2) / 3 = 3
    // rows.
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        QWidget* view = array.at(i);
        const int row = i / columns;
        const int column = i % columns;
        Maker m = Anchors::make(view);
        if (i > 0) {
            // Size passes from view to view, so the first view's width and height reach the whole
            // grid.
            m.width(array.at(i - 1), 1, 0, Width);
            m.height(array.at(i - 1), 1, 0, Height);
        } else {
            // The equal widths that fill a row (and, without an item height
            // or top view, the equal heights that fill S), as the relations
            // above and below imply; the anchor solver takes them directly.
            m.width(
                s, 1.0 / columns, -(insets.left + insets.right + (columns - 1) * horizontalSpacing) / columns, Width);
            // With a top view the first row does not start at S's top, so S's height cannot be
            // divided this way; the bottom relation of the last row settles the heights.
            if (!itemHeight && !topView)
                m.height(s, 1.0 / rows, -(insets.top + insets.bottom + (rows - 1) * verticalSpacing) / rows, Height);
        }
        if (row == 0) {
            firstRowTop(m, s, topView, insets.top);
            if (itemHeight)
                m.height(*itemHeight);
        }
        if (row == rows - 1) {
            // In a grid of one row there is no view above, and firstRowTop has already placed the
            // top.
            if (row != 0)
                m.top(array.at(i - columns), verticalSpacing, Bottom);
            // With a given item height the grid may end early; without one the last row must reach
            // the inset, which makes the rows fill the height.
            m.constrain(Bottom, itemHeight ? AtMost : Equal, s, Bottom, -insets.bottom);
        } else if (row > 0) {
            m.top(array.at(i - columns), verticalSpacing, Bottom);
        }
        if (column == 0)
            m.left(s, insets.left, Left);
        if (column > 0)
            m.left(array.at(i - 1), horizontalSpacing, Right);
        // A partly filled last row has no view here, so its views keep the copied width and leave
        // the rest empty.
        if (column == columns - 1)
            m.right(s, -insets.right, Right);
    }
}
