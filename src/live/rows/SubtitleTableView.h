#pragma once

#include "kit/RowTable.h"

// The table of word-wrapped subtitle rows: a row table without scroll bars
// (the wheel scrolls) over the window's own background, which keeps showing
// its last row at the bottom edge when its size changes.
class SubtitleTableView : public RowTable {
    Q_OBJECT
public:
    explicit SubtitleTableView(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
};
