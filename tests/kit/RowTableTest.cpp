#include "kit/RowTable.h"

#include <QScrollBar>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A row view whose height is the one its row asks for.
class SizedRow : public QWidget {
public:
    int row = -1;
    int wanted = 0;
    QSize sizeHint() const override { return QSize(100, wanted); }
};

// A table over a list of row heights, counting the views it had made and
// the times a row was configured.
struct Rows {
    std::vector<int> heights;
    int made = 0;
    int configured = 0;

    void attach(RowTable& table)
    {
        table.setDataSource([this] { return int(heights.size()); },
            [this](int row, QWidget* reusable) -> QWidget* {
                auto* view = dynamic_cast<SizedRow*>(reusable);
                if (!view) {
                    view = new SizedRow();
                    ++made;
                }
                view->row = row;
                view->wanted = heights[size_t(row)];
                ++configured;
                return view;
            });
    }
    SizedRow* view(RowTable& table, int row) { return static_cast<SizedRow*>(table.viewAtRow(row)); }
};

struct RowTableFixture : ::testing::Test {
    RowTable table;
    Rows rows;

    void open(std::vector<int> heights, int estimate = 44)
    {
        rows.heights = std::move(heights);
        table.setEstimatedRowHeight(estimate);
        table.resize(300, 200);
        table.show();
        rows.attach(table);
    }
    // Every row on screen shows its own data, lies at its top and fills its
    // height, and the table's tops add up.
    void expectConsistent(bool viewsKnowTheirRow = true)
    {
        const int offset = table.scrollOffset();
        for (int row : table.visibleRows()) {
            SizedRow* view = rows.view(table, row);
            ASSERT_NE(view, nullptr);
            if (viewsKnowTheirRow) {
                EXPECT_EQ(view->row, row);
            }
            EXPECT_TRUE(view->isVisible());
            EXPECT_EQ(view->geometry(),
                QRect(0, table.rowTop(row) - offset, table.viewport()->width(), rows.heights[size_t(row)]))
                << "row " << row;
        }
        for (int row = 0; row < table.numberOfRows(); ++row)
            EXPECT_EQ(table.rowTop(row + 1), table.rowTop(row) + table.rowHeight(row));
    }
};

} // namespace

TEST_F(RowTableFixture, BuildsOnlyTheRowsOnScreenAndReusesTheirViews)
{
    open(std::vector<int>(5000, 40));
    EXPECT_EQ(table.visibleRows(), (QList<int> { 0, 1, 2, 3, 4 }));
    EXPECT_FALSE(table.isRowMeasured(10)) << "rows off screen count with the estimate";
    EXPECT_EQ(table.rowHeight(10), 44);
    for (int offset = 0; offset < 4000; offset += 37)
        table.verticalScrollBar()->setValue(offset);
    EXPECT_LE(rows.made, 8) << "views that scroll out are handed back";
    EXPECT_LE(table.viewport()->findChildren<SizedRow*>().size(), 8);
    expectConsistent();
}

TEST_F(RowTableFixture, ScrollToEndShowsTheLastRowAtTheBottomWhateverTheEstimate)
{
    struct Case {
        const char* name;
        int estimate;
        int rowHeight;
    };
    for (const Case& c : { Case { "estimate too small", 5, 70 }, Case { "estimate too large", 300, 23 },
             Case { "estimate right", 50, 50 } }) {
        SCOPED_TRACE(c.name);
        RowTable table;
        Rows data;
        data.heights.assign(400, c.rowHeight);
        data.heights.back() = 2 * c.rowHeight;
        table.setEstimatedRowHeight(c.estimate);
        table.resize(300, 200);
        table.show();
        data.attach(table);
        table.scrollToEnd();
        const QList<int> visible = table.visibleRows();
        ASSERT_FALSE(visible.isEmpty());
        EXPECT_EQ(visible.last(), 399);
        EXPECT_EQ(table.scrollOffset(), table.contentHeight() - table.viewport()->height());
        EXPECT_EQ(data.view(table, 399)->geometry().bottom() + 1, table.viewport()->height());
        EXPECT_EQ(data.view(table, 399)->height(), 2 * c.rowHeight);
    }
}

// A list that grows at the end and follows it, as a live subtitle list
// does: each new row is configured once, and the views on screen are reused
// rather than added to.
TEST_F(RowTableFixture, FollowingTheEndConfiguresEachNewRowOnce)
{
    open({});
    for (int i = 0; i < 200; ++i) {
        const int configuredBefore = rows.configured;
        rows.heights.push_back(30 + (i % 3) * 10);
        table.insertRows(i, 1);
        table.scrollToEnd();
        EXPECT_EQ(rows.configured - configuredBefore, 1) << "row " << i;
        EXPECT_EQ(table.visibleRows().last(), i);
        EXPECT_EQ(table.scrollOffset(), std::max(0, table.contentHeight() - table.viewport()->height()));
    }
    expectConsistent();
    // The rows on screen and one spare.
    EXPECT_LE(rows.made, table.visibleRows().size() + 1);
}

TEST_F(RowTableFixture, ReloadingOneRowMeasuresItAgainAndMovesTheRowsBelow)
{
    open({ 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30 });
    const int configured = rows.configured;
    rows.heights[1] = 90;
    table.reloadRow(1);
    EXPECT_EQ(table.rowHeight(1), 90);
    EXPECT_EQ(table.rowTop(2), 120);
    EXPECT_EQ(rows.configured - configured, 1) << "only the changed row is configured again";
    expectConsistent();

    // A row off screen is measured when it shows.
    rows.heights[11] = 60;
    table.reloadRow(11);
    EXPECT_FALSE(table.isRowMeasured(11));
    table.scrollToEnd();
    EXPECT_EQ(table.rowHeight(11), 60);
    expectConsistent();
}

TEST_F(RowTableFixture, InsertedRowsMoveTheViewsBelowWithTheirRows)
{
    open({ 40, 40, 40, 40, 40, 40 });
    SizedRow* third = rows.view(table, 2);
    ASSERT_NE(third, nullptr);
    rows.heights.insert(rows.heights.begin() + 1, { 25, 25 });
    table.insertRows(1, 2);
    EXPECT_EQ(table.numberOfRows(), 8);
    EXPECT_EQ(table.viewAtRow(4), third) << "the view of the old third row stays with it";
    EXPECT_EQ(table.rowTop(1), 40);
    EXPECT_EQ(table.rowTop(3), 90);
    // (Moved views keep the row number they were configured with.)
    expectConsistent(false);
}

TEST_F(RowTableFixture, WholeRowsOnlyLeavesOutRowsCutByAnEdge)
{
    open(std::vector<int>(20, 60));
    table.verticalScrollBar()->setValue(30);
    EXPECT_EQ(table.visibleRows(), (QList<int> { 0, 1, 2, 3 }));
    table.setShowsWholeRowsOnly(true);
    EXPECT_EQ(table.visibleRows(), (QList<int> { 1, 2 }));
    expectConsistent();

    // A row taller than the whole view still shows when no row fits whole.
    rows.heights.assign(3, 500);
    table.reloadData();
    table.verticalScrollBar()->setValue(100);
    EXPECT_EQ(table.visibleRows(), (QList<int> { 0 }));
}

TEST_F(RowTableFixture, FixedHeightRowsAreNeverMeasured)
{
    table.setFixedRowHeight(70);
    open({ 10, 20, 500, 40 });
    EXPECT_EQ(table.contentHeight(), 280);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(table.rowHeight(row), 70);
    EXPECT_EQ(table.viewAtRow(2)->height(), 70);
}

TEST_F(RowTableFixture, AWidthChangeMeasuresTheRowsOnScreenAgain)
{
    // Rows as high as a tenth of the width.
    class WideRow : public SizedRow {
    public:
        bool hasHeightForWidth() const override { return true; }
        int heightForWidth(int w) const override { return w / 10; }
    };
    table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.resize(300, 200);
    table.show();
    int made = 0;
    table.setDataSource([] { return 100; },
        [&](int, QWidget* reusable) -> QWidget* {
            if (reusable)
                return reusable;
            ++made;
            return new WideRow();
        });
    table.show();
    EXPECT_EQ(table.rowHeight(0), 30);
    table.resize(500, 200);
    EXPECT_EQ(table.rowHeight(0), 50);
    EXPECT_EQ(table.viewAtRow(0)->height(), 50);
    EXPECT_EQ(table.visibleRows().size(), 4);
    EXPECT_LE(made, 8);
}
