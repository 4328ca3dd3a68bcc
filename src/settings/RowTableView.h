#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QVector>
#include <functional>

// A one-column table of row views with automatic row heights, the way a
// view-based table works: only rows on screen have a view, views that
// scroll out are handed back for the rows that scroll in, and a row is
// measured (its view's height for the table's width) only when it first
// comes on screen. Rows not measured yet count with the estimated height, so
// opening a long list costs the rows on screen, not the whole list.
// Selecting rows is not a thing this table does.
class RowTableView : public QAbstractScrollArea {
    Q_OBJECT
public:
    using RowCount = std::function<int()>;
    // The view of a row: the given reusable view configured for the row, or
    // a new view (the table takes it).
    using ViewForRow = std::function<QWidget*(int row, QWidget* reusable)>;

    explicit RowTableView(QWidget* parent = nullptr);

    void setDataSource(RowCount count, ViewForRow view);
    void setEstimatedRowHeight(int height) { m_estimate = height; }
    // Space between the table's edges and its rows.
    void setContentInsets(int left, int top, int right, int bottom) { setViewportMargins(left, top, right, bottom); }

    // Every row counted, configured and measured again as it shows.
    void reloadData();

    int numberOfRows() const { return int(m_heights.size()); }
    int rowTop(int row) const;
    int rowHeight(int row) const;
    int contentHeight() const;
    bool isRowMeasured(int row) const { return row >= 0 && row < m_measured.size() && m_measured[row]; }
    // The view of a row on screen, else nullptr.
    QWidget* viewAtRow(int row) const { return m_visible.value(row); }
    QList<int> visibleRows() const;
    int scrollOffset() const;
    void scrollToRow(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void recomputeTops(int from);
    void updateScrollRange();
    void layoutRows();
    bool layoutPass();
    int measure(QWidget* view) const;
    void recycle(int row);

    RowCount m_count;
    ViewForRow m_viewForRow;
    QVector<int> m_heights;
    QVector<bool> m_measured;
    QVector<int> m_tops; // rows + 1 entries, the last the content height
    QHash<int, QWidget*> m_visible;
    QList<QWidget*> m_reusable;
    int m_estimate = 44;
    int m_measuredWidth = -1;
    bool m_inLayout = false;
};
