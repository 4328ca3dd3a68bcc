/*
 * Shows an invitation card with the user's avatar and number, a QR code and a button that copies
 * the share link. The outer picture holds the title, the close icon and the button, while an inner
 * panel holds everything about the user and the application. A click on the button builds the link
 * from the endpoints and studentCode, then passes it to the pasteboard helper.
 */
#include "invite/standalone/InviteShareView.h"

#include "invite/StudyCard.h"
#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/HomeCustomView.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Pasteboard.h"
#include "kit/Style.h"
#include "platform/ui/Anchors.h"

#include <QFontMetrics>
#include <QLabel>

namespace {
const QColor kGreen(121, 213, 140);
}

InviteShareView::InviteShareView(const Endpoints& endpoints, QWidget* parent)
    : InviteCardView(parent)
    , m_endpoints(endpoints)
    , m_bgImg(new ImageView(QStringLiteral("share_bg"), this))
    , m_closeImg(new ImageView(QStringLiteral("share_colse"), m_bgImg))
    , m_titleLab(label(QStringLiteral("邀请新用户加入珂沃"), systemFont(20), kGreen, m_bgImg))
    , m_bgImg1(new ImageView(QStringLiteral("share_bg_1"), m_bgImg))
    , m_headerImg(new ImageView(QStringLiteral("userDufel"), m_bgImg1))
    , m_numberLab(label(QStringLiteral("1231313"), systemFont14(), Qt::black, m_bgImg1))
    , m_copyLab(new HomeCustomView(m_bgImg1))
    , m_codeBgImg(new ImageView(QStringLiteral("share_code_bg"), m_bgImg1))
    , m_codeImg(new ImageView(QStringLiteral("code"), m_bgImg1))
    , m_logoImg(new ImageView(QStringLiteral("logo"), m_bgImg1))
    , m_appnameLab(label(QStringLiteral("珂沃翻译官"), systemFont12(), Qt::black, m_bgImg1))
    , m_tip1Lab(label(QStringLiteral("你的随身翻译伴侣"), systemFont11(), QColor(0, 0, 0, 128), m_bgImg1))
    , m_sureBtn(new CustomButton(m_bgImg))
{
    // Half of the 60-point side, so the avatar is round; the copy label's radius of 11 likewise
    // rounds the ends of its 22-point height.
    m_headerImg->setCornerRadius(30);
    m_codeImg->setScaling(ImageView::Scaling::ProportionallyDown);
    m_copyLab->titleLab()->setText(QStringLiteral("复制"));
    m_copyLab->titleLab()->setFont(systemFont11());
    Style::setTextColor(m_copyLab->titleLab(), Qt::white);
    m_copyLab->setLayerColor(QColor(0, 0, 0, 230));
    m_copyLab->setCornerRadius(11);
    m_sureBtn->styleFilled(kGreen, 20, QStringLiteral("邀请好友"), systemFont14(), Qt::white);

    Anchors::make(m_bgImg).size(290, 550).centerX(this).centerY(this, -10);
    Anchors::make(m_closeImg).size(20, 20).right(m_bgImg, -15).top(m_bgImg, 10);
    Anchors::make(m_titleLab).centerX(m_bgImg).top(m_bgImg, 20);
    // The gap above the inner panel is 25 points plus the height of one 12-point text line,
    // measured so that it follows the font in use. If that line is 16 high, the gap is 41.
    const int line12 = QFontMetrics(systemFont12()).height();
    Anchors::make(m_bgImg1).size(225, 300).centerX(m_bgImg).top(m_titleLab, 25 + line12, Anchors::Bottom);
    Anchors::make(m_headerImg).size(60, 60).centerX(m_bgImg1).top(m_bgImg1);
    // The number sits 15 points left of centre to leave room for the copy label, which follows its
    // right edge and so moves with the length of the number.
    Anchors::make(m_numberLab).centerX(m_bgImg1, -15).top(m_headerImg, 10, Anchors::Bottom);
    Anchors::make(m_copyLab).size(35, 22).left(m_numberLab, 5, Anchors::Right).centerY(m_numberLab);
    Anchors::make(m_codeBgImg).size(150, 150).centerX(m_bgImg1).top(m_copyLab, 0, Anchors::Bottom);
    // The 120-point code is centred on its 150-point background, leaving a 15-point frame on each
    // side.
    Anchors::make(m_codeImg).size(120, 120).centerX(m_bgImg1).centerY(m_codeBgImg);
    Anchors::make(m_logoImg).size(40, 40).left(m_codeBgImg).top(m_codeBgImg, 5, Anchors::Bottom);
    Anchors::make(m_appnameLab).left(m_logoImg, 5, Anchors::Right).top(m_codeBgImg, 10, Anchors::Bottom);
    Anchors::make(m_tip1Lab).left(m_logoImg, 5, Anchors::Right).top(m_appnameLab, 2, Anchors::Bottom);
    // The button follows the inner panel, so its place depends on the measured title and text
    // line. With a title 28 high and a line of 16, the panel starts at 89 and the button ends at
    // 449 of the card's 550 points.
    Anchors::make(m_sureBtn).size(200, 40).centerX(m_bgImg).top(m_bgImg1, 20, Anchors::Bottom);

    closesOnClick(m_closeImg);
    ClickRecognizer::attach(m_sureBtn, [this](ClickRecognizer&) { shareTap(); });
}

void InviteShareView::shareTap()
{
    // The link is built anew at each click, so a studentCode set after construction is picked up.
    copyToPasteboard(StudyCard::studyCardShareLink(m_endpoints, studentCode));
}

void InviteShareView::copyToPasteboard(const QString& text)
{
    Pasteboard::copyWithAlert(this, text);
}
