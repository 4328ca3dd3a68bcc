#include "settings/RowTableView.h"

#include <QLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

RowTableView::RowTableView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    m_tops = { 0 };
}

void RowTableView::setDataSource(RowCount count, ViewForRow view)
{
    m_count = std::move(count);
    m_viewForRow = std::move(view);
    reloadData();
}

int RowTableView::rowTop(int row) const
{
    return row >= 0 && row < m_tops.size() ? m_tops[row] : 0;
}

int RowTableView::rowHeight(int row) const
{
    return row >= 0 && row < m_heights.size() ? m_heights[row] : 0;
}

int RowTableView::contentHeight() const
{
    return m_tops.isEmpty() ? 0 : m_tops.last();
}

QList<int> RowTableView::visibleRows() const
{
    QList<int> rows = m_visible.keys();
    std::sort(rows.begin(), rows.end());
    return rows;
}

int RowTableView::scrollOffset() const
{
    return verticalScrollBar()->value();
}

void RowTableView::scrollToRow(int row)
{
    if (row < 0 || row >= m_heights.size())
        return;
    verticalScrollBar()->setValue(rowTop(row));
    layoutRows();
}

void RowTableView::reloadData()
{
    for (int row : m_visible.keys())
        recycle(row);
    const int n = m_count ? std::max(0, m_count()) : 0;
    m_heights.fill(m_estimate, n);
    m_measured.fill(false, n);
    recomputeTops(0);
    updateScrollRange();
    layoutRows();
}

void RowTableView::recomputeTops(int from)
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

void RowTableView::updateScrollRange()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(20);
    bar->setRange(0, std::max(0, contentHeight() - viewport()->height()));
}

int RowTableView::measure(QWidget* view) const
{
    if (QLayout* layout = view->layout())
        layout->invalidate();
    const int width = viewport()->width();
    const int h = view->hasHeightForWidth() ? view->heightForWidth(width) : view->sizeHint().height();
    return std::max(1, h);
}

void RowTableView::recycle(int row)
{
    QWidget* view = m_visible.take(row);
    if (!view)
        return;
    view->hide();
    m_reusable.append(view);
}

void RowTableView::layoutRows()
{
    if (m_inLayout)
        return;
    m_inLayout = true;
    // A pass that measures rows can move the rows below it and change the
    // scroll range; a few passes settle it.
    for (int pass = 0; pass < 4 && layoutPass(); ++pass) { }
    m_inLayout = false;
}

bool RowTableView::layoutPass()
{
    const int width = viewport()->width();
    if (width != m_measuredWidth) {
        m_measured.fill(false);
        m_measuredWidth = width;
    }
    const int n = int(m_heights.size());
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();

    const auto it = std::upper_bound(m_tops.begin() + 1, m_tops.end(), top);
    const int first = std::min(n, int(it - (m_tops.begin() + 1)));

    // Configure and measure the rows on screen, top to bottom.
    int firstChanged = -1;
    int y = first < n ? m_tops[first] : 0;
    QHash<int, QWidget*> shown;
    for (int row = first; row < n && y < bottom; ++row) {
        QWidget* view = m_visible.take(row);
        if (!view && m_viewForRow) {
            QWidget* reusable = m_reusable.isEmpty() ? nullptr : m_reusable.takeLast();
            view = m_viewForRow(row, reusable);
            if (reusable && view != reusable)
                m_reusable.append(reusable);
            if (view)
                view->setParent(viewport());
        }
        if (!view)
            continue;
        if (!m_measured[row]) {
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
    const int offset = verticalScrollBar()->value();
    for (auto it2 = m_visible.cbegin(); it2 != m_visible.cend(); ++it2) {
        QWidget* view = it2.value();
        view->setGeometry(0, m_tops[it2.key()] - offset, width, m_heights[it2.key()]);
        view->show();
    }
    // Another pass when measuring changed what is on screen.
    return firstChanged >= 0 || offset != top;
}

void RowTableView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    layoutRows();
}

void RowTableView::scrollContentsBy(int, int)
{
    layoutRows();
}
