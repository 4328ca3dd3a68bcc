#pragma once

#include "kit/PaintedLayerView.h"

class QLabel;

// One row of the invitee table: the time of binding and the account, in
// two wrapping columns of 290 points with 15 points above and below, and a
// 1-point "#E8E8E8" line along the bottom. Clicks on a row go nowhere.
class InviteBringViewCell : public PaintedLayerView {
    Q_OBJECT
public:
    explicit InviteBringViewCell(QWidget* parent = nullptr);

    static constexpr int kColumnWidth = 290;

    QLabel* timeLab() const { return m_timeLab; }
    QLabel* userLab() const { return m_userLab; }
    QWidget* line() const { return m_line; }
    // Space above the columns (15 points unless told otherwise).
    void setTopInset(int points);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_timeLab;
    QLabel* m_userLab;
    QWidget* m_line;
};
