// Not opened by the program: kept for the study-card rules card of the stand-alone invitation page; only tests use it.
#pragma once

#include "invite/InviteCardView.h"

class HomeLeftCustomView;
class ImageView;
class PaintedLayerView;
class QLabel;

// The rules card of the study-card programme: "规则", a row of three
// buttons (the card number, the users who bound it, sharing the card) and
// the rules text. The buttons do nothing of their own: the owner attaches
// their actions. The close icon and the backdrop close the card.
class InviteCodeRuleView : public InviteCardView {
    Q_OBJECT
public:
    explicit InviteCodeRuleView(QWidget* parent = nullptr);

    QLabel* titleLab() const { return m_titleLab; }
    ImageView* closeImg() const { return m_closeImg; }
    QLabel* tipLab() const { return m_tipLab; }
    PaintedLayerView* bgView() const { return m_bgView; }
    HomeLeftCustomView* numberBtn() const { return m_numberBtn; }
    HomeLeftCustomView* bringBtn() const { return m_bringBtn; }
    HomeLeftCustomView* shareBtn() const { return m_shareBtn; }
    ImageView* iconImg() const { return m_iconImg; }

    static QString rulesText();

private:
    PaintedLayerView* m_bgView;
    ImageView* m_closeImg;
    QLabel* m_titleLab;
    HomeLeftCustomView* m_numberBtn;
    HomeLeftCustomView* m_bringBtn;
    HomeLeftCustomView* m_shareBtn;
    ImageView* m_iconImg;
    QLabel* m_tipLab;
};
