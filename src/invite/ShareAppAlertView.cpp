/*
 * Shows a card for sharing the application, with the QR code, the user's avatar and a copy button.
 * The owner fills in urlString and calls showQRCode; the two are independent, so the code and the
 * copied link agree only if the owner gives both the same address. A click on the button runs
 * shareTap, which hands urlString to the pasteboard helper.
 */
#include "invite/ShareAppAlertView.h"

#include "invite/StudyCard.h"
#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Pasteboard.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

ShareAppAlertView::ShareAppAlertView(QWidget* parent)
    : InviteCardView(parent)
    , m_bgImg(new ImageView(QStringLiteral("share_app_bg"), this))
    , m_closeImg(new ImageView(QStringLiteral("share_colse"), m_bgImg))
    , m_logoImg(new ImageView(QStringLiteral("logo"), m_bgImg))
    , m_appnameLab(label(QStringLiteral("珂沃翻译官"), systemFont12(), Qt::black, m_bgImg))
    , m_tip1Lab(label(QStringLiteral("你的随身翻译伴侣"), systemFont(9), QColor(0, 0, 0, 128), m_bgImg))
    , m_codeImg(new ImageView(QStringLiteral("code"), m_bgImg))
    , m_tip2Lab(label(QStringLiteral("分享二维码"), systemFont12(), QColor(0, 0, 0, 230), m_bgImg))
    , m_headerImg(new ImageView(QStringLiteral("userDufel"), m_bgImg))
    , m_titleLab(label(QStringLiteral("@珂沃用户"), systemFont(16), accentColor(), m_bgImg))
    , m_tipLab(label(QStringLiteral("想邀请你一起加入"), systemFont12(), accentColor(), m_bgImg))
    , m_sureBtn(new CustomButton(m_bgImg))
{
    m_codeImg->setScaling(ImageView::Scaling::ProportionallyDown);
    // Half of the avatar's 40-point side, which makes it round.
    m_headerImg->setCornerRadius(20);
    m_sureBtn->styleFilled(QColor(15, 226, 189), 20, QStringLiteral("一键复制下载链接友"), systemFont14(), Qt::white);

    Anchors::make(m_bgImg).size(300, 450).centerX(this).centerY(this, -20);
    Anchors::make(m_closeImg).size(20, 20).right(m_bgImg, -10).top(m_bgImg, 10);
    // The logo's centre is 40 points left of the card's, so in the 300-point width it spans 95 to
    // 125, and the name and slogan start at 130.
    Anchors::make(m_logoImg).size(30, 30).top(m_bgImg, 60).centerX(m_bgImg, -40);
    Anchors::make(m_appnameLab).top(m_logoImg, 2).left(m_logoImg, 5, Anchors::Right);
    Anchors::make(m_tip1Lab).top(m_appnameLab, 2, Anchors::Bottom).left(m_logoImg, 5, Anchors::Right);
    Anchors::make(m_codeImg).size(120, 120).centerX(m_bgImg).top(m_logoImg, 10, Anchors::Bottom);
    Anchors::make(m_tip2Lab).centerX(m_bgImg).top(m_codeImg, 5, Anchors::Bottom);
    Anchors::make(m_headerImg).size(40, 40).left(m_bgImg, 30).top(m_tip2Lab, 40, Anchors::Bottom);
    Anchors::make(m_titleLab).right(m_bgImg, -20).top(m_tip2Lab, 40, Anchors::Bottom);
    Anchors::make(m_tipLab).right(m_bgImg, -20).top(m_titleLab, 5, Anchors::Bottom);
    // The button hangs from the avatar, not from the two texts beside it, so longer texts do not
    // push it down.
    Anchors::make(m_sureBtn).size(200, 40).centerX(m_bgImg).top(m_headerImg, 40, Anchors::Bottom);

    closesOnClick(m_closeImg);
    ClickRecognizer::attach(m_sureBtn, [this](ClickRecognizer&) { shareTap(); });
}

void ShareAppAlertView::shareTap()
{
    // urlString is read at the click, so the owner may set or change it at any time before.
    copyToPasteboard(urlString);
}

void ShareAppAlertView::copyToPasteboard(const QString& text)
{
    Pasteboard::copyWithAlert(this, text);
}

void ShareAppAlertView::showQRCode(const QString& text)
{
    // kQrSide equals the 120-point side given to m_codeImg in the constructor; change both
    // together, or the picture no longer matches its view.
    StudyCard::showQRCode(m_codeImg, text, kQrSide);
}
