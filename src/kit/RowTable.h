#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QVector>
#include <functional>

// A one-column table of row views with automatic row heights, the way a
// view-based table works: only the rows on screen have a view, views that
// scroll out are handed back for the rows that scroll in, and a row is
// measured (its view's height for the table's width) when it first comes on
// screen or is reloaded. Rows not measured yet count with the estimated
// height, so a long list costs the rows on screen, not the whole list, and a
// change to one row costs one measurement and a few moves. A table may
// instead give every row one fixed height; its rows are never measured.
// Selecting rows is not a thing this table does.
class RowTable : public QAbstractScrollArea {
    Q_OBJECT
public:
    using RowCount = std::function<int()>;
    // The view of a row: the given reusable view configured for the row, or
    // a new view (the table takes it).
    using ViewForRow = std::function<QWidget*(int row, QWidget* reusable)>;

    explicit RowTable(QWidget* parent = nullptr);

    void setDataSource(RowCount count, ViewForRow view);
    // The height a row counts with until it is measured.
    void setEstimatedRowHeight(int height) { m_estimate = height; }
    int estimatedRowHeight() const { return m_estimate; }
    // Every row this high, never measured (0: rows are measured).
    void setFixedRowHeight(int height) { m_fixedHeight = height; }
    // Space between the table's edges and its rows.
    void setContentInsets(int left, int top, int right, int bottom) { setViewportMargins(left, top, right, bottom); }

    // Every row counted, configured and measured again as it shows.
    void reloadData();
    // One row changed: its view on screen is configured and measured again.
    void reloadRow(int row);
    // Rows added at the end (or inserted at first).
    void insertRows(int first, int count);
    // Shows the last row at the bottom of the view.
    void scrollToEnd();
    // Shows the row at the top of the view (as far as the list reaches).
    void scrollToRow(int row);
    // Rows cut by the top or bottom edge are not drawn (a row taller than
    // the whole view still is, when no row fits whole). Off by default.
    void setShowsWholeRowsOnly(bool wholeRowsOnly);
    bool showsWholeRowsOnly() const { return m_wholeRowsOnly; }

    int numberOfRows() const { return int(m_heights.size()); }
    int rowTop(int row) const;
    int rowHeight(int row) const;
    int contentHeight() const;
    bool isRowMeasured(int row) const { return row >= 0 && row < m_measured.size() && m_measured[row]; }
    // The view of a row on screen, else nullptr.
    QWidget* viewAtRow(int row) const { return m_visible.value(row); }
    QList<int> visibleRows() const;
    int scrollOffset() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // The rows on screen were placed again.
    virtual void rowsLaidOut() { }

private:
    void recomputeTops(int from);
    void updateScrollRange();
    void layoutRows();
    bool layoutPass();
    void placeRows();
    int measure(QWidget* view) const;
    void recycle(int row);
    QWidget* viewFor(int row);

    RowCount m_count;
    ViewForRow m_viewForRow;
    QVector<int> m_heights;
    QVector<bool> m_measured;
    QVector<int> m_tops; // rows + 1 entries, the last the content height
    QHash<int, QWidget*> m_visible;
    QList<QWidget*> m_reusable;
    int m_estimate = 44;
    int m_fixedHeight = 0;
    int m_measuredWidth = -1;
    bool m_wholeRowsOnly = false;
    bool m_inLayout = false;
    bool m_pinnedToEnd = false;
};
