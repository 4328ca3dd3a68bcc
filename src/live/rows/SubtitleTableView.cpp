#include "live/rows/SubtitleTableView.h"

#include <QLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

SubtitleTableView::SubtitleTableView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    m_tops = { 0 };
}

void SubtitleTableView::setDataSource(RowCount count, ViewForRow view)
{
    m_count = std::move(count);
    m_viewForRow = std::move(view);
    reloadData();
}

int SubtitleTableView::rowHeight(int row) const
{
    return row >= 0 && row < m_heights.size() ? m_heights[row] : 0;
}

int SubtitleTableView::rowTop(int row) const
{
    return row >= 0 && row < m_tops.size() ? m_tops[row] : 0;
}

int SubtitleTableView::contentHeight() const
{
    return m_tops.isEmpty() ? 0 : m_tops.last();
}

int SubtitleTableView::scrollOffset() const
{
    return verticalScrollBar()->value();
}

QList<int> SubtitleTableView::visibleRows() const
{
    QList<int> rows = m_visible.keys();
    std::sort(rows.begin(), rows.end());
    return rows;
}

int SubtitleTableView::measure(int row)
{
    if (!m_viewForRow)
        return 0;
    QWidget* view = m_viewForRow(row, m_sizingView.data());
    if (!view)
        return 0;
    if (view != m_sizingView) {
        delete m_sizingView.data();
        m_sizingView = view;
        view->setParent(viewport());
        view->hide();
    }
    if (QLayout* layout = view->layout())
        layout->invalidate();
    const int width = viewport()->width();
    return view->hasHeightForWidth() ? view->heightForWidth(width) : view->sizeHint().height();
}

void SubtitleTableView::recomputeTops(int from)
{
    const int n = int(m_heights.size());
    m_tops.resize(n + 1);
    if (from <= 0) {
        m_tops[0] = 0;
        from = 0;
    }
    for (int i = from; i < n; ++i)
        m_tops[i + 1] = m_tops[i] + m_heights[i];
}

void SubtitleTableView::updateScrollRange()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(20);
    bar->setRange(0, std::max(0, contentHeight() - viewport()->height()));
}

void SubtitleTableView::reloadData()
{
    for (int row : m_visible.keys())
        recycle(row);
    const int n = m_count ? std::max(0, m_count()) : 0;
    m_heights.resize(n);
    for (int i = 0; i < n; ++i)
        m_heights[i] = measure(i);
    m_measuredWidth = viewport()->width();
    recomputeTops(0);
    updateScrollRange();
    layoutRows();
}

void SubtitleTableView::reloadRow(int row)
{
    if (row < 0 || row >= m_heights.size())
        return;
    m_heights[row] = measure(row);
    recomputeTops(row);
    updateScrollRange();
    if (QWidget* view = m_visible.value(row)) {
        // Configure the row's view again in place.
        QWidget* again = m_viewForRow ? m_viewForRow(row, view) : view;
        if (again != view) {
            recycle(row);
            if (again) {
                again->setParent(viewport());
                m_visible.insert(row, again);
            }
        }
    }
    layoutRows();
}

void SubtitleTableView::insertRows(int first, int count)
{
    if (count <= 0)
        return;
    first = std::clamp(first, 0, int(m_heights.size()));
    if (first < m_heights.size()) {
        // Rows after the insertion point move: start over with their views.
        for (int row : m_visible.keys())
            recycle(row);
    }
    m_heights.insert(first, count, 0);
    for (int i = first; i < first + count; ++i)
        m_heights[i] = measure(i);
    recomputeTops(first);
    updateScrollRange();
    layoutRows();
}

void SubtitleTableView::scrollToEnd()
{
    updateScrollRange();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    layoutRows();
}

void SubtitleTableView::recycle(int row)
{
    QWidget* view = m_visible.take(row);
    if (!view)
        return;
    view->hide();
    m_reusable.append(view);
}

QWidget* SubtitleTableView::takeReusable()
{
    return m_reusable.isEmpty() ? nullptr : m_reusable.takeLast();
}

void SubtitleTableView::layoutRows()
{
    const int n = int(m_heights.size());
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    const int width = viewport()->width();

    // First row whose bottom is below the top edge.
    const auto it = std::upper_bound(m_tops.begin() + 1, m_tops.end(), top);
    const int first = int(it - (m_tops.begin() + 1));
    int last = first - 1;
    for (int row = first; row < n && m_tops[row] < bottom; ++row)
        last = row;

    // Rows cut by an edge are left out when whole rows are asked for, as
    // long as at least one row shows whole.
    auto isWhole = [&](int row) { return m_tops[row] >= top && m_tops[row + 1] <= bottom; };
    bool anyWhole = false;
    for (int row = first; row <= last && !anyWhole; ++row)
        anyWhole = isWhole(row);
    auto shows
        = [&](int row) { return row >= first && row <= last && (!m_wholeRowsOnly || !anyWhole || isWhole(row)); };

    for (int row : m_visible.keys()) {
        if (!shows(row))
            recycle(row);
    }
    for (int row = first; row <= last; ++row) {
        if (!shows(row))
            continue;
        QWidget* view = m_visible.value(row);
        if (!view && m_viewForRow) {
            QWidget* reusable = takeReusable();
            view = m_viewForRow(row, reusable);
            if (reusable && view != reusable)
                delete reusable;
            if (!view)
                continue;
            view->setParent(viewport());
            m_visible.insert(row, view);
        }
        view->setGeometry(0, m_tops[row] - top, width, m_heights[row]);
        view->show();
    }
}

void SubtitleTableView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A table showing its last row keeps showing it at the bottom edge when
    // its size changes, rather than its first rows.
    const bool atEnd = verticalScrollBar()->value() >= verticalScrollBar()->maximum();
    if (viewport()->width() != m_measuredWidth)
        reloadData();
    if (atEnd) {
        scrollToEnd();
        return;
    }
    updateScrollRange();
    layoutRows();
}

void SubtitleTableView::setShowsWholeRowsOnly(bool wholeRowsOnly)
{
    m_wholeRowsOnly = wholeRowsOnly;
    layoutRows();
}

void SubtitleTableView::scrollContentsBy(int, int)
{
    layoutRows();
}

bool SubtitleTableView::viewportEvent(QEvent* event)
{
    // The viewport draws nothing: the window's background shows through.
    if (event->type() == QEvent::Paint)
        return true;
    return QAbstractScrollArea::viewportEvent(event);
}
