#pragma once

#include "kit/RowTable.h"
#include "records/PictureHistoryStore.h"

#include <QList>
#include <functional>

class Defaults;
class PictureTanslateHistroyCell;
class QLabel;

// The rows of a picture history list, one PictureTanslateHistroyCell per
// record in stored order, in a row table with a clear background. Row views
// exist only for the visible part of the list, so a long history of large
// pictures opens at once. A row's "查看" (code 0) and "删除" (code 1) reach
// rowAction with the row's record. An empty list says "暂无历史记录". The
// history is the one kept in the settings file handed in.
class PictureHistoryTable : public RowTable {
    Q_OBJECT
public:
    explicit PictureHistoryTable(Defaults& defaults, QWidget* parent = nullptr);

    const PictureHistoryRows& dataArr() const { return m_dataArr; }
    void setDataArr(const PictureHistoryRows& rows) { m_dataArr = rows; }
    // (reloadData shows the rows of dataArr again.)
    // Rows again from the stored history.
    void loadStored();
    // Removes the record from the stored history, wherever it now stands
    // there (a record a translation added meanwhile stays), and shows the
    // rest.
    bool removeStored(const PictureHistoryModel& record);
    int numberOfRows() const { return m_dataArr.count(); }
    // The row views on screen now, by row.
    QList<PictureTanslateHistroyCell*> visibleCells() const;
    PictureTanslateHistroyCell* cellForRow(int row) const;
    QLabel* emptyLab() const { return m_emptyLab; }

    std::function<void(int code, const PictureHistoryModel& record)> rowAction;

protected:
    void rowsLaidOut() override;

private:
    QWidget* viewForRow(int row, QWidget* reusable);

    Defaults& m_defaults;
    PictureHistoryRows m_dataArr;
    QLabel* m_emptyLab;
};
