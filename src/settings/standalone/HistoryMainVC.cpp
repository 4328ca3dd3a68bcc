/*
 * Fills a full-page table from the stored session heads and lets the rows go when the page is
 * hidden. reloadList() reads and sorts the list into dataArr, and the table's two callbacks read
 * from that same array. So each change of dataArr here is followed by reloadData(), or the table
 * would ask for rows that no longer exist.
 */
#include "settings/standalone/HistoryMainVC.h"

#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"
#include "records/SavedSessionList.h"
#include "settings/RowTableView.h"
#include "settings/standalone/HistoryListCell.h"

#include <algorithm>

HistoryMainVC::HistoryMainVC(Defaults& defaults, QWidget* parent)
    : BaseViewController(parent)
    , m_defaults(defaults)
{
}

RowTableView* HistoryMainVC::mTableView()
{
    if (!m_tableView) {
        m_tableView = new RowTableView(this);
        m_tableView->setEstimatedRowHeight(60);
        m_tableView->setDataSource([this] { return int(dataArr.size()); },
            [this](int row, QWidget* reusable) -> QWidget* {
                // A null or foreign reusable widget makes the cast null, and a new cell is built.
                auto* cell = qobject_cast<HistoryListCell*>(reusable);
                if (!cell)
                    cell = new HistoryListCell();
                PXHistoryListModel model = dataArr.at(row);
                // The number follows the sorted position, not the stored index: row 0 shows "1.".
                model.index = row;
                cell->setModel(model);
                return cell;
            });
    }
    return m_tableView;
}

QList<PXHistoryListModel> HistoryMainVC::sortedByTimeStr(QList<PXHistoryListModel> list)
{
    // The comparison must stay strict; ">=" would break the ordering std::stable_sort requires.
    std::stable_sort(list.begin(), list.end(),
        [](const PXHistoryListModel& a, const PXHistoryListModel& b) { return a.timeStr > b.timeStr; });
    return list;
}

void HistoryMainVC::reloadList()
{
    dataArr = sortedByTimeStr(SavedSessionList::readStoredHeads(m_defaults));
    mTableView()->reloadData();
}

void HistoryMainVC::viewDidLoad()
{
    ViewExt::setLayerBackgroundColor(this, Qt::white);
    Anchors::make(mTableView()).edges(this);
}

void HistoryMainVC::viewWillAppear()
{
    reloadList();
}

void HistoryMainVC::viewWillDisappear()
{
    dataArr.clear();
    dataArr.squeeze();
    mTableView()->reloadData();
}
