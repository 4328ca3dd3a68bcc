/*
 * Keeps a height per row and the running sums of those heights, and gives views only to rows
 * inside the viewport. A change to the rows follows one order: m_heights and m_measured, then
 * recomputeTops(), updateScrollRange() and layoutRows(). layoutRows() repeats layoutPass(), which
 * fetches and measures views, until nothing moves or the pass limit is reached, then placeRows()
 * sets the geometry. Views go from m_visible to m_reusable and back through viewFor(). Scroll bar
 * changes come back through scrollContentsBy() into layoutRows(), where m_inLayout stops re-entry.
 */
#include "kit/RowTable.h"

#include <QLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

RowTable::RowTable(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    // One entry even without rows: layoutPass() searches from begin() + 1, and the last entry is
    // the content height.
    m_tops = { 0 };
}

void RowTable::setDataSource(RowCount count, ViewForRow view)
{
    m_count = std::move(count);
    m_viewForRow = std::move(view);
    reloadData();
}

// The index one past the last row is accepted and gives the content height; others outside the
// list give 0.
int RowTable::rowTop(int row) const
{
    return row >= 0 && row < m_tops.size() ? m_tops[row] : 0;
}

int RowTable::rowHeight(int row) const
{
    return row >= 0 && row < m_heights.size() ? m_heights[row] : 0;
}

int RowTable::contentHeight() const
{
    return m_tops.isEmpty() ? 0 : m_tops.last();
}

QList<int> RowTable::visibleRows() const
{
    QList<int> rows = m_visible.keys();
    std::sort(rows.begin(), rows.end());
    return rows;
}

int RowTable::scrollOffset() const
{
    return verticalScrollBar()->value();
}

void RowTable::reloadData()
{
    for (int row : m_visible.keys())
        recycle(row);
    const int n = m_count ? std::max(0, m_count()) : 0;
    m_heights.fill(m_fixedHeight > 0 ? m_fixedHeight : m_estimate, n);
    m_measured.fill(false, n);
    recomputeTops(0);
    updateScrollRange();
    layoutRows();
}

void RowTable::reloadRow(int row)
{
    if (row < 0 || row >= m_heights.size())
        return;
    if (QWidget* view = m_visible.value(row)) {
        // The row's view is configured again in place.
        QWidget* again = m_viewForRow ? m_viewForRow(row, view) : view;
        if (again != view) {
            recycle(row);
            if (again) {
                if (again->parentWidget() != viewport())
                    again->setParent(viewport());
                m_visible.insert(row, again);
            }
        }
        if (again && m_fixedHeight <= 0) {
            m_heights[row] = measure(again);
            m_measured[row] = true;
        }
    } else {
        // Measured when it shows.
        m_measured[row] = false;
    }
    // The row's own top does not depend on its height, so the sums are redone from this row down.
    recomputeTops(row);
    updateScrollRange();
    layoutRows();
}

// The data source must already know the new rows, since the layout at the end may ask for their
// views at once. A first beyond the end appends.
void RowTable::insertRows(int first, int count)
{
    if (count <= 0)
        return;
    first = std::clamp(first, 0, int(m_heights.size()));
    m_heights.insert(first, count, m_fixedHeight > 0 ? m_fixedHeight : m_estimate);
    m_measured.insert(first, count, false);
    // Views of the rows after the insertion point move down with their rows.
    QHash<int, QWidget*> moved;
    // Shifting in place could overwrite a row not moved yet, so a second hash is built. With rows
    // 3 and 4 shown and 2 inserted at 4, row 3 stays and row 4 becomes 6.
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
        moved.insert(it.key() >= first ? it.key() + count : it.key(), it.value());
    m_visible = moved;
    recomputeTops(first);
    updateScrollRange();
    layoutRows();
}

void RowTable::scrollToEnd()
{
    // Rows measured on the way can make the list longer or shorter: each
    // layout pass goes back to the end.
    m_pinnedToEnd = true;
    const int width = viewport()->width();
    // Done before measuring; otherwise layoutPass() would see the new width and throw away the
    // heights measured below.
    if (width != m_measuredWidth) {
        m_measured.fill(false);
        m_measuredWidth = width;
    }
    // The last rows that fill the view are measured first, bottom up. They
    // are the rows that show at the end, so a view configured here stays the
    // row's view and is not configured again by the layout.
    int changed = -1;
    int covered = 0;
    // In a view 100 high with last rows of 60 and 50, covered goes to 60, then 110, and the loop
    // stops after two rows.
    for (int row = int(m_heights.size()) - 1; row >= 0 && covered < viewport()->height(); --row) {
        if (m_fixedHeight <= 0 && !m_measured[row]) {
            QWidget* view = m_visible.value(row);
            if (!view) {
                view = viewFor(row);
                if (view)
                    m_visible.insert(row, view);
            }
            if (view) {
                m_heights[row] = measure(view);
                m_measured[row] = true;
                changed = row;
            }
        }
        covered += m_heights[row];
    }
    if (changed >= 0)
        recomputeTops(changed);
    updateScrollRange();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    layoutRows();
    m_pinnedToEnd = false;
}

void RowTable::scrollToRow(int row)
{
    if (row < 0 || row >= m_heights.size())
        return;
    verticalScrollBar()->setValue(rowTop(row));
    // Needed because setValue() triggers no layout when the value stays the same.
    layoutRows();
}

void RowTable::setShowsWholeRowsOnly(bool wholeRowsOnly)
{
    m_wholeRowsOnly = wholeRowsOnly;
    layoutRows();
}

// m_tops[from] must already be right; only the sums after it are redone. Heights 44, 60, 44 give
// tops 0, 44, 104, 148.
void RowTable::recomputeTops(int from)
{
    const int n = int(m_heights.size());
    m_tops.resize(n + 1);
    if (from <= 0) {
        from = 0;
        m_tops[0] = 0;
    }
    for (int i = from; i < n; ++i)
        m_tops[i + 1] = m_tops[i] + m_heights[i];
}

void RowTable::updateScrollRange()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(20);
    bar->setRange(0, std::max(0, contentHeight() - viewport()->height()));
}

int RowTable::measure(QWidget* view) const
{
    // The layout caches its size hints; without this a reconfigured view could report its old
    // height.
    if (QLayout* layout = view->layout())
        layout->invalidate();
    const int width = viewport()->width();
    const int h = view->hasHeightForWidth() ? view->heightForWidth(width) : view->sizeHint().height();
    // At least 1, so that a measured row uses up some of the viewport and does not let
    // layoutPass() walk on through the whole list.
    return std::max(1, h);
}

void RowTable::recycle(int row)
{
    QWidget* view = m_visible.take(row);
    if (!view)
        return;
    view->hide();
    m_reusable.append(view);
}

QWidget* RowTable::viewFor(int row)
{
    if (!m_viewForRow)
        return nullptr;
    QWidget* reusable = m_reusable.isEmpty() ? nullptr : m_reusable.takeLast();
    QWidget* view = m_viewForRow(row, reusable);
    if (reusable && view != reusable)
        m_reusable.append(reusable);
    if (view && view->parentWidget() != viewport())
        view->setParent(viewport());
    return view;
}

void RowTable::layoutRows()
{
    if (m_inLayout)
        return;
    m_inLayout = true;
    // A pass that measures rows can move the rows below it and change the
    // scroll range; a few passes settle it.
    for (int pass = 0; pass < 8 && layoutPass(); ++pass) { }
    placeRows();
    m_inLayout = false;
    rowsLaidOut();
}

bool RowTable::layoutPass()
{
    const int width = viewport()->width();
    // The old heights stay as estimates until the rows are measured at the new width.
    if (width != m_measuredWidth) {
        m_measured.fill(false);
        m_measuredWidth = width;
    }
    QScrollBar* bar = verticalScrollBar();
    if (m_pinnedToEnd)
        bar->setValue(bar->maximum());
    const int n = int(m_heights.size());
    const int top = bar->value();
    const int bottom = top + viewport()->height();

    // First row whose bottom is below the top edge.
    const auto it = std::upper_bound(m_tops.begin() + 1, m_tops.end(), top);
    // With tops 0, 44, 104, 148 and top at 44, the first entry above 44 is 104, the bottom of row
    // 1; row 0 ends exactly at the edge and is left out. Past all rows the result is n.
    const int first = std::min(n, int(it - (m_tops.begin() + 1)));

    // Configure and measure the rows on screen, top to bottom.
    int firstChanged = -1;
    int y = first < n ? m_tops[first] : 0;
    QHash<int, QWidget*> shown;
    for (int row = first; row < n && y < bottom; ++row) {
        // take() keeps a view already shown without configuring it again; what is left in
        // m_visible after the loop is off screen.
        QWidget* view = m_visible.take(row);
        if (!view)
            view = viewFor(row);
        if (!view)
            continue;
        if (m_fixedHeight <= 0 && !m_measured[row]) {
            const int h = measure(view);
            m_measured[row] = true;
            if (h != m_heights[row]) {
                m_heights[row] = h;
                if (firstChanged < 0)
                    firstChanged = row;
            }
        }
        shown.insert(row, view);
        y += m_heights[row];
    }
    for (int row : m_visible.keys())
        recycle(row);
    m_visible = shown;

    if (firstChanged >= 0) {
        recomputeTops(firstChanged);
        updateScrollRange();
    }
    if (m_pinnedToEnd)
        bar->setValue(bar->maximum());
    // Another pass when measuring changed what is on screen.
    return firstChanged >= 0 || bar->value() != top;
}

void RowTable::placeRows()
{
    const int width = viewport()->width();
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    // With top 50, bottom 150 and tops 0, 44, 104, 148, row 1 is cut and row 2 is whole: in
    // whole-rows mode row 1 is recycled, and row 2 is placed at y 54.
    auto isWhole = [&](int row) { return m_tops[row] >= top && m_tops[row + 1] <= bottom; };
    bool anyWhole = false;
    for (auto it = m_visible.cbegin(); it != m_visible.cend() && !anyWhole; ++it)
        anyWhole = isWhole(it.key());
    for (int row : m_visible.keys()) {
        if (m_wholeRowsOnly && anyWhole && !isWhole(row))
            recycle(row);
    }
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        QWidget* view = it.value();
        view->setGeometry(0, m_tops[it.key()] - top, width, m_heights[it.key()]);
        // setParent() and recycle() both leave a view hidden.
        view->show();
    }
}

void RowTable::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    layoutRows();
}

void RowTable::scrollContentsBy(int, int)
{
    // The distances are not needed: placeRows() works from the bar's value.
    layoutRows();
}
