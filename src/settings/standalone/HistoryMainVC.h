// Not opened by the program: kept for a full-page saved-session list that no rail entry shows; only tests use it.
#pragma once

#include "kit/BaseViewController.h"
#include "records/PXHistoryListModel.h"

#include <QList>

class Defaults;
class RowTableView;

// A full-page list of the signed-in user's saved sessions, newest first by
// the moment of saving, one row "N.title" over the time. It only lists, and
// it reads the stored list afresh every time it is about to appear. No
// screen of the program shows it.
class HistoryMainVC : public BaseViewController {
    Q_OBJECT
public:
    explicit HistoryMainVC(Defaults& defaults, QWidget* parent = nullptr);

    QList<PXHistoryListModel> dataArr;

    RowTableView* mTableView();

    // Sorted by timeStr, largest first; equal ones keep their stored order.
    static QList<PXHistoryListModel> sortedByTimeStr(QList<PXHistoryListModel> list);
    // Reads, sorts and shows the stored list.
    void reloadList();

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    // A page out of sight keeps no rows: they are read again when it shows.
    void viewWillDisappear() override;

private:
    // The settings file the user's stored sessions are listed in.
    Defaults& m_defaults;
    RowTableView* m_tableView = nullptr;
};
