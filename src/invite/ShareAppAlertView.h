#pragma once

#include "invite/InviteCardView.h"

class CustomButton;
class ImageView;
class QLabel;

// The card that shares the application: the logo, "珂沃翻译官" and its
// slogan, the QR code of the web site address, the user's avatar and
// account, "想邀请你一起加入", and a button that copies urlString. The owner
// writes the account line, the avatar, the QR code and urlString.
class ShareAppAlertView : public InviteCardView {
    Q_OBJECT
public:
    explicit ShareAppAlertView(QWidget* parent = nullptr);

    static constexpr int kQrSide = 120;

    QString urlString;

    ImageView* bgImg() const { return m_bgImg; }
    ImageView* headerImg() const { return m_headerImg; }
    ImageView* codeImg() const { return m_codeImg; }
    ImageView* logoImg() const { return m_logoImg; }
    ImageView* closeImg() const { return m_closeImg; }
    QLabel* appnameLab() const { return m_appnameLab; }
    QLabel* tip1Lab() const { return m_tip1Lab; }
    QLabel* tip2Lab() const { return m_tip2Lab; }
    QLabel* titleLab() const { return m_titleLab; }
    QLabel* tipLab() const { return m_tipLab; }
    CustomButton* sureBtn() const { return m_sureBtn; }

    void shareTap();
    void copyToPasteboard(const QString& text);
    // The QR code of the address (side 120) into codeImg.
    void showQRCode(const QString& text);

private:
    ImageView* m_bgImg;
    ImageView* m_closeImg;
    ImageView* m_logoImg;
    QLabel* m_appnameLab;
    QLabel* m_tip1Lab;
    ImageView* m_codeImg;
    QLabel* m_tip2Lab;
    ImageView* m_headerImg;
    QLabel* m_titleLab;
    QLabel* m_tipLab;
    CustomButton* m_sureBtn;
};
