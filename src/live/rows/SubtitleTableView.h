#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QVector>
#include <functional>

// A table of word-wrapped row views with automatic row heights, in the
// manner of a view-based table: only the rows on screen have a view; views
// that scroll out are reused for the rows that scroll in, and each row's
// height is measured once (again only when that row, the width or the whole
// table is reloaded). So a change to one row of a long transcript costs one
// measurement and a few moves. No scroll bars are shown; the wheel scrolls.
class SubtitleTableView : public QAbstractScrollArea {
    Q_OBJECT
public:
    using RowCount = std::function<int()>;
    // Returns the view of a row: the reusable view configured for the row
    // when one is given, or a new view (the table takes it).
    using ViewForRow = std::function<QWidget*(int row, QWidget* reusable)>;

    explicit SubtitleTableView(QWidget* parent = nullptr);

    void setDataSource(RowCount count, ViewForRow view);

    // Every row measured and shown again.
    void reloadData();
    // One row changed.
    void reloadRow(int row);
    // Rows added at the end (or inserted at first).
    void insertRows(int first, int count);
    // Shows the last row at the bottom of the view.
    void scrollToEnd();
    // Rows cut by the top or bottom edge are not drawn (a row taller than
    // the whole view still is, when no row fits whole). Off by default.
    void setShowsWholeRowsOnly(bool wholeRowsOnly);
    bool showsWholeRowsOnly() const { return m_wholeRowsOnly; }

    int numberOfRows() const { return int(m_heights.size()); }
    int rowHeight(int row) const;
    int rowTop(int row) const;
    int contentHeight() const;
    // The view of a row on screen, else none.
    QWidget* viewAtRow(int row) const { return m_visible.value(row); }
    QList<int> visibleRows() const;
    int scrollOffset() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    int measure(int row);
    void recomputeTops(int from);
    void updateScrollRange();
    void layoutRows();
    void recycle(int row);
    QWidget* takeReusable();

    RowCount m_count;
    ViewForRow m_viewForRow;
    QVector<int> m_heights;
    QVector<int> m_tops; // size rows + 1, last entry the content height
    QHash<int, QWidget*> m_visible;
    QList<QWidget*> m_reusable;
    QPointer<QWidget> m_sizingView;
    int m_measuredWidth = -1;
    bool m_wholeRowsOnly = false;
};
