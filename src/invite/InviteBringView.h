#pragma once

#include "invite/InviteCardView.h"
#include "invite/StudyBringListModel.h"

#include <QList>

class ImageView;
class InviteBringViewCell;
class PaintedLayerView;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The invitee list: the number of users who bound the card ("已绑定人数",
// the count, "人") and a table of them, a caption row "时间" / "用户" first,
// then one row per user with the time of binding and the account, as the
// owner gave them. The owner writes numberLab and dataArr and reloads; the
// card fetches nothing. The close icon and the backdrop close it.
class InviteBringView : public InviteCardView {
    Q_OBJECT
public:
    explicit InviteBringView(QWidget* parent = nullptr);

    QList<StudyBringListModel> dataArr;

    ImageView* bgImg() const { return m_bgImg; }
    ImageView* closeImg() const { return m_closeImg; }
    PaintedLayerView* bgView() const { return m_bgView; }
    ImageView* bg1View() const { return m_bg1View; }
    QLabel* tipLab() const { return m_tipLab; }
    QLabel* unitLab() const { return m_unitLab; }
    QLabel* numberLab() const { return m_numberLab; }
    QScrollArea* scrollView() const { return m_scrollView; }
    PaintedLayerView* bglineView() const { return m_bglineView; }

    // The table: dataArr.size() + 1 rows, the captions in row 0.
    int numberOfRows() const;
    void reloadData();
    InviteBringViewCell* cellAt(int row) const;

private:
    void fill(InviteBringViewCell* cell, int row) const;

    PaintedLayerView* m_bgView;
    ImageView* m_bgImg;
    ImageView* m_closeImg;
    ImageView* m_bg1View;
    QLabel* m_tipLab;
    QLabel* m_numberLab;
    QLabel* m_unitLab;
    PaintedLayerView* m_bglineView;
    QScrollArea* m_scrollView;
    QWidget* m_mTableView;
    QVBoxLayout* m_rows;
    QList<InviteBringViewCell*> m_cells;
};
