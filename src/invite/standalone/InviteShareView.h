// Not opened by the program: kept for the share card of the stand-alone invitation page; only tests use it.
#pragma once

#include "invite/InviteCardView.h"

class CustomButton;
class HomeCustomView;
class ImageView;
class QLabel;
struct Endpoints;

// The invitation share card of the stand-alone invitation page: "邀请新用户
// 加入珂沃", the user's avatar and card number with a "复制" chip (its action
// is the owner's), the QR code of the share link with the product's logo,
// name and slogan, and "邀请好友", which copies the share link of
// studentCode.
class InviteShareView : public InviteCardView {
    Q_OBJECT
public:
    explicit InviteShareView(const Endpoints& endpoints, QWidget* parent = nullptr);

    static constexpr int kQrSide = 120;

    QString studentCode;

    ImageView* bgImg() const { return m_bgImg; }
    ImageView* bgImg1() const { return m_bgImg1; }
    ImageView* headerImg() const { return m_headerImg; }
    ImageView* codeBgImg() const { return m_codeBgImg; }
    ImageView* codeImg() const { return m_codeImg; }
    ImageView* logoImg() const { return m_logoImg; }
    ImageView* closeImg() const { return m_closeImg; }
    QLabel* appnameLab() const { return m_appnameLab; }
    QLabel* tip1Lab() const { return m_tip1Lab; }
    QLabel* numberLab() const { return m_numberLab; }
    HomeCustomView* copyLab() const { return m_copyLab; }
    QLabel* titleLab() const { return m_titleLab; }
    CustomButton* sureBtn() const { return m_sureBtn; }

    void shareTap();
    void copyToPasteboard(const QString& text);

private:
    const Endpoints& m_endpoints;
    ImageView* m_bgImg;
    ImageView* m_closeImg;
    QLabel* m_titleLab;
    ImageView* m_bgImg1;
    ImageView* m_headerImg;
    QLabel* m_numberLab;
    HomeCustomView* m_copyLab;
    ImageView* m_codeBgImg;
    ImageView* m_codeImg;
    ImageView* m_logoImg;
    QLabel* m_appnameLab;
    QLabel* m_tip1Lab;
    CustomButton* m_sureBtn;
};
