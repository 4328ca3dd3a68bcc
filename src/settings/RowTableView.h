#pragma once

#include "kit/RowTable.h"

class QLabel;

// The saved-session pages' table of row views: a row table with a scroll
// bar when its rows do not fit. An empty list says "暂无历史记录".
class RowTableView : public RowTable {
    Q_OBJECT
public:
    explicit RowTableView(QWidget* parent = nullptr);

    static QString emptyText() { return QStringLiteral("暂无历史记录"); }
    QLabel* emptyLab() const { return m_emptyLab; }

protected:
    void rowsLaidOut() override;

private:
    QLabel* m_emptyLab;
};
