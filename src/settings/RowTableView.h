#pragma once

#include "kit/RowTable.h"

// The saved-session pages' table of row views: a row table with a scroll
// bar when its rows do not fit.
class RowTableView : public RowTable {
    Q_OBJECT
public:
    explicit RowTableView(QWidget* parent = nullptr);
};
