#pragma once

#include "invite/InviteCardView.h"

class ImageView;
class PaintedLayerView;
class QLabel;

// The video-sharing activity card: "领取方法", the rules in four
// paragraphs and the QR picture (loaded by the owner) with which the user
// adds the operator's staff to hand in the video. The close icon and the
// backdrop close it.
class ActiveShareView : public InviteCardView {
    Q_OBJECT
public:
    explicit ActiveShareView(QWidget* parent = nullptr);

    QLabel* titleLab() const { return m_titleLab; }
    ImageView* bgImg() const { return m_bgImg; }
    ImageView* closeImg() const { return m_closeImg; }
    ImageView* codeImg() const { return m_codeImg; }
    QLabel* tipLab() const { return m_tipLab; }
    PaintedLayerView* bgView() const { return m_bgView; }

    static QString rulesText();

private:
    ImageView* m_bgImg;
    ImageView* m_closeImg;
    QLabel* m_titleLab;
    PaintedLayerView* m_bgView;
    QLabel* m_tipLab;
    ImageView* m_codeImg;
};
