#pragma once

#include "records/PXHistoryListModel.h"
#include "records/SavedSessionRows.h"
#include "settings/SwallowingView.h"

#include <QList>
#include <functional>

class QLabel;
class RowTableView;
class SubtitleExportCell;

// The saved-session list of both saved-session hosts: the header "编号",
// "名称", "操作" over one row per session. The host fills dataArr in display
// order (a row's record is made as the row shows), reloads the table, and
// receives every button press of a row as (row, code) through
// didSelectItem. The view reads and writes no stored data.
class SubtitleExportView : public SwallowingView {
    Q_OBJECT
public:
    explicit SubtitleExportView(QWidget* parent = nullptr);

    SavedSessionRows dataArr;
    std::function<void(int row, int code)> didSelectItem;

    QLabel* codeTitleView() const { return m_codeTitleView; }
    QLabel* nameTitleView() const { return m_nameTitleView; }
    QLabel* optionTitleView() const { return m_optionTitleView; }
    RowTableView* mTableView() const { return m_tableView; }
    // The cell on screen for a row, else nullptr.
    SubtitleExportCell* cellAtRow(int row) const;
    // A small "loading" line in place of the rows, while the list is not
    // yet all there (the host fills the rows once it is).
    void setLoading(bool loading);
    bool isLoading() const;
    QLabel* loadingLabel() const { return m_loadingLabel; }

    static constexpr int kTitleHeight = 25;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* viewForRow(int row, QWidget* reusable);
    void placeOptionTitle();

    QLabel* m_codeTitleView;
    QLabel* m_nameTitleView;
    QLabel* m_optionTitleView;
    RowTableView* m_tableView;
    QLabel* m_loadingLabel;
};
