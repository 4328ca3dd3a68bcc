/*
 * Checks how the page of saved sessions turns the stored list into table rows. The tests put
 * sessions into the Defaults that the page reads, then call beginAppearance, which loads them, and
 * look at the table's rows and cells. Where cells are inspected, the page is first sized and shown
 * and the event loop run, so that the cells exist and are laid out.
 */
#include "settings/standalone/HistoryMainVC.h"

#include "SettingsFixture.h"
#include "platform/core/Defaults.h"
#include "settings/RowTableView.h"
#include "settings/standalone/HistoryListCell.h"

using namespace SettingsTest;

namespace {
// The number and the time text are unrelated, so a test can tell which of them sets the order. The
// file name is the number without its fraction: 300 gives "300".
PXHistoryListModel session(double timeStr, const QString& title, const QString& time = "2024-01-01 10:00:00")
{
    PXHistoryListModel m;
    m.timeStr = timeStr;
    m.title = title;
    m.time = time;
    m.fileName = QString::number(qint64(timeStr));
    return m;
}
}

using HistoryPage = SettingsFixture;

TEST_F(HistoryPage, ListsNewestFirstByTheMomentOfSavingAndNumbersTheRows)
{
    // Stored out of order and with a tie: the two sessions at 200 must keep their stored order, 丙
    // before 丁.
    PersistKeys::historyListKey(defaults())
        .write({ session(100, "甲", "t100"), session(300, "乙", "t300"), session(200, "丙", "t200"),
            session(200, "丁", "t200b") });
    HistoryMainVC page(defaults());
    page.resize(900, 600);
    page.beginAppearance();
    page.show();
    TestEnv::spin(20);
    ASSERT_EQ(page.dataArr.size(), 4);
    const QStringList titles = { "1.乙", "2.丙", "3.丁", "4.甲" };
    const QStringList times = { "t300", "t200", "t200b", "t100" };
    for (int row = 0; row < 4; ++row) {
        auto* cell = qobject_cast<HistoryListCell*>(page.mTableView()->viewAtRow(row));
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_EQ(cell->titleLab()->text(), titles[row]);
        EXPECT_EQ(cell->timeLab()->text(), times[row]);
    }
    // The page never writes the stored list; its numbering is its own.
    EXPECT_EQ(PersistKeys::historyListKey(defaults()).read().first().title, "甲");
    EXPECT_EQ(PersistKeys::historyListKey(defaults()).read().first().index, 0);
}

TEST_F(HistoryPage, ReadsTheListAgainEachTimeItAppears)
{
    HistoryMainVC page(defaults());
    page.resize(900, 600);
    page.beginAppearance();
    EXPECT_EQ(page.mTableView()->numberOfRows(), 0);
    PXHistoryListModel::appendToStoredList(defaults(), [] {
        PXHistoryListModel s = session(5, "耳机翻译");
        s.models.append(PXTranslationHistoryDetailsModel::initWithCurrentTime());
        return s;
    }());
    // The session was stored after the first appearance, so only a fresh read can raise the count
    // from 0 to 1.
    page.beginAppearance();
    EXPECT_EQ(page.mTableView()->numberOfRows(), 1);
}

TEST_F(HistoryPage, ATitleWithALineBreakMakesATallerRow)
{
    // The two-line title has the smaller number, so it sorts second and sits in row 1.
    PersistKeys::historyListKey(defaults()).write({ session(2, "一行"), session(1, "第一行\n第二行") });
    HistoryMainVC page(defaults());
    page.resize(900, 600);
    page.beginAppearance();
    page.show();
    TestEnv::spin(20);
    EXPECT_GT(page.mTableView()->rowHeight(1), page.mTableView()->rowHeight(0));
    auto* cell = qobject_cast<HistoryListCell*>(page.mTableView()->viewAtRow(1));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->height(), page.mTableView()->rowHeight(1));
    // Allows 4 pixels of slack: with a time label 20 high, the title must be at least 36.
    EXPECT_GE(cell->titleLab()->height(), 2 * cell->timeLab()->height() - 4);
}
