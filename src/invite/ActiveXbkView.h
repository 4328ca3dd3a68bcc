#pragma once

#include "invite/InviteCardView.h"

class ImageView;
class PaintedLayerView;
class QLabel;
struct Endpoints;

// The share card of the user's own study card: "邀请用户", the QR code of
// the share link, "分享注册链接" (copies the link), the card number with a
// copy icon, the rules and the number of users who bound the card. The
// owner writes cardLab, coun1tLab and the QR code, and attaches the click
// on bg3View that opens the invitee list. The copies read the number back
// from cardLab.
class ActiveXbkView : public InviteCardView {
    Q_OBJECT
public:
    explicit ActiveXbkView(const Endpoints& endpoints, QWidget* parent = nullptr);

    static constexpr int kQrSide = 120;

    QLabel* titleLab() const { return m_titleLab; }
    ImageView* bgImg() const { return m_bgImg; }
    QLabel* cardTipLab() const { return m_cardTipLab; }
    QLabel* cardLab() const { return m_cardLab; }
    ImageView* copyImg() const { return m_copyImg; }
    ImageView* btnImg() const { return m_btnImg; }
    QLabel* btnLab() const { return m_btnLab; }
    ImageView* closeImg() const { return m_closeImg; }
    ImageView* codeImg() const { return m_codeImg; }
    QLabel* tipLab() const { return m_tipLab; }
    PaintedLayerView* bgView() const { return m_bgView; }
    PaintedLayerView* bg1View() const { return m_bg1View; }
    PaintedLayerView* lintView() const { return m_lintView; }
    ImageView* tipImg() const { return m_tipImg; }
    QLabel* tip2Lab() const { return m_tip2Lab; }
    ImageView* tip1Img() const { return m_tip1Img; }
    QLabel* tip5Lab() const { return m_tip5Lab; }
    QLabel* coun1tLab() const { return m_coun1tLab; }
    PaintedLayerView* bg3View() const { return m_bg3View; }

    void copyToPasteboard(const QString& text);
    void copyTap(); // the card number as cardLab shows it
    void shareTap(); // the share link of that number
    void showQRCode(const QString& text);

    static QString rulesText();

private:
    const Endpoints& m_endpoints;
    ImageView* m_bgImg;
    ImageView* m_closeImg;
    QLabel* m_titleLab;
    ImageView* m_codeImg;
    ImageView* m_btnImg;
    QLabel* m_btnLab;
    QLabel* m_cardLab;
    QLabel* m_cardTipLab;
    ImageView* m_copyImg;
    PaintedLayerView* m_bgView;
    ImageView* m_tipImg;
    QLabel* m_tip2Lab;
    QLabel* m_tipLab;
    PaintedLayerView* m_bg1View;
    PaintedLayerView* m_bg3View;
    ImageView* m_tip1Img;
    PaintedLayerView* m_lintView;
    QLabel* m_tip5Lab;
    QLabel* m_coun1tLab;
};
