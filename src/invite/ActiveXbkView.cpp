/*
 * Lays out the study card's share overlay and handles its copy actions. From top to bottom the
 * picture holds the title, the QR code, the share button, the card number, a rules panel and a
 * panel with the invitee count, most of them anchored to the one above. The number is kept only in
 * cardLab: the owner writes it there, and both copy actions read it back.
 */
#include "invite/ActiveXbkView.h"

#include "invite/StudyCard.h"
#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"
#include "kit/PaintedLayerView.h"
#include "kit/Palette.h"
#include "kit/Pasteboard.h"
#include "platform/ui/Anchors.h"

#include <QFontMetrics>
#include <QLabel>

namespace {
const QColor kCardRed(255, 43, 73);

// The shared look of the card's panels; the panel belongs to the parent passed in.
PaintedLayerView* whitePanel(QWidget* parent)
{
    auto* panel = new PaintedLayerView(parent);
    panel->setBackgroundColor(Qt::white);
    panel->setCornerRadius(10);
    return panel;
}
}

QString ActiveXbkView::rulesText()
{
    return QStringLiteral(
        "在抖音、小红书、微博等社交媒体平台推荐珂沃翻译官，在评论或作品中留下您的学霸卡号，好友绑定后即计入您的邀请人数"
        "；"
        "如有疑问请添加客服微信 corvel_kf01。\n"
        "好友注册后在“学霸卡”页输入您的学霸卡号即为邀请成功；每个账号只能绑定一次学霸卡，不能绑定自己的卡号。");
}

// Members are initialised in the header's order, and many take an earlier one as their parent:
// m_bg3View needs m_bg1View, m_tipImg needs m_bgView. Reordering the fields there could hand an
// uninitialised pointer to a child. The endpoints are kept by reference and must outlive the card.
ActiveXbkView::ActiveXbkView(const Endpoints& endpoints, QWidget* parent)
    : InviteCardView(parent)
    , m_endpoints(endpoints)
    , m_bgImg(new ImageView(QStringLiteral("xbk_bg"), this))
    , m_closeImg(new ImageView(QStringLiteral("actiive_share_clsoe"), m_bgImg))
    , m_titleLab(label(QStringLiteral("邀请用户"), systemFont(24, QFont::Black), QColor(201, 53, 53), m_bgImg))
    , m_codeImg(new ImageView(m_bgImg))
    , m_btnImg(new ImageView(QStringLiteral("xbk_btn"), m_bgImg))
    , m_btnLab(label(QStringLiteral("分享注册链接"), systemFont12(), Qt::white, m_btnImg))
    , m_cardLab(label(QString(), systemFont14(), kCardRed, m_bgImg))
    , m_cardTipLab(label(QStringLiteral("您的学霸卡号："), systemFont14(), kCardRed, m_bgImg))
    , m_copyImg(new ImageView(QStringLiteral("xbk_copy"), m_bgImg))
    , m_bgView(whitePanel(m_bgImg))
    , m_tipImg(new ImageView(QStringLiteral("xbk_icon"), m_bgView))
    , m_tip2Lab(label(QStringLiteral("邀请好友规则"), systemFont14(), Qt::white, m_tipImg))
    , m_tipLab(label(rulesText(), systemFont12(), QColor(45, 49, 52), m_bgView, Qt::AlignLeft))
    , m_bg1View(whitePanel(m_bgImg))
    , m_bg3View(whitePanel(m_bg1View))
    , m_tip1Img(new ImageView(QStringLiteral("xbk_icon"), m_bg1View))
    , m_lintView(new PaintedLayerView(m_bg1View))
    , m_tip5Lab(label(QStringLiteral("已邀请好友"), systemFont14(), QColor(0, 0, 0, 230), m_bg3View))
    , m_coun1tLab(label(QStringLiteral("0"), systemFont(20, QFont::Black), accentColor(), m_bg3View))
{
    m_codeImg->setScaling(ImageView::Scaling::ProportionallyDown);
    m_tipLab->setWordWrap(true);
    // setAlignment replaces all flags, so the left flag is repeated when the top one is added.
    m_tipLab->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lintView->setBackgroundColor(QColor(0, 0, 0, 36));

    Anchors::make(m_bgImg).center(this).size(572, 552);
    Anchors::make(m_closeImg).size(20, 20).right(m_bgImg, -10).top(m_bgImg, 20);
    Anchors::make(m_titleLab).centerX(m_bgImg).top(m_bgImg, 45);
    const int line12 = QFontMetrics(systemFont12()).height();
    Anchors::make(m_codeImg).size(134, 134).centerX(m_bgImg).top(m_titleLab, 5 + line12, Anchors::Bottom);
    Anchors::make(m_btnImg).size(180, 40).centerX(m_bgImg).top(m_codeImg, 0, Anchors::Bottom);
    Anchors::make(m_btnLab).center(m_btnImg);
    // The number is centred 30 points right of the button's centre to make room for its caption.
    // The caption hangs on its left edge and the copy icon on its right, so both follow when the
    // number's width changes.
    Anchors::make(m_cardLab).centerX(m_btnImg, 30).top(m_btnImg, 10, Anchors::Bottom);
    Anchors::make(m_cardTipLab).right(m_cardLab, 0, Anchors::Left).centerY(m_cardLab);
    Anchors::make(m_copyImg).size(15, 15).left(m_cardLab, 10, Anchors::Right).centerY(m_cardLab);
    Anchors::make(m_bgView).size(540, 110).centerX(m_bgImg).top(m_cardLab, 10, Anchors::Bottom);
    Anchors::make(m_tipImg).size(130, 35).top(m_bgView).centerX(m_bgView);
    Anchors::make(m_tip2Lab).center(m_tipImg);
    Anchors::make(m_tipLab).left(m_bgView, 10).right(m_bgView, -10).top(m_tipImg, 5, Anchors::Bottom);
    Anchors::make(m_bg1View).size(540, 110).centerX(m_bgImg).top(m_bgView, 10, Anchors::Bottom);
    // This is the right half of the 540-point panel, from 20 points below its top. It overlaps the
    // heading strip, which spans 205 to 335 across and 35 down; the strip and the divider are
    // created later as siblings, so they stack above it.
    Anchors::make(m_bg3View).width(270).right(m_bg1View).top(m_bg1View, 20).bottom(m_bg1View);
    Anchors::make(m_tip1Img).size(130, 35).top(m_bg1View).centerX(m_bg1View);
    // The divider starts at 35 + 20 = 55 and ends at 85, inside the 110-point panel.
    Anchors::make(m_lintView).size(1, 30).centerX(m_bg1View).top(m_tip1Img, 20, Anchors::Bottom);
    Anchors::make(m_tip5Lab).centerX(m_bg3View).bottom(m_bg3View, -20);
    // This column is built from the bottom up: the caption stands 20 above the panel's lower edge
    // and the count 10 above the caption.
    Anchors::make(m_coun1tLab).centerX(m_tip5Lab).bottom(m_tip5Lab, -10, Anchors::Top);

    closesOnClick(m_closeImg);
    ClickRecognizer::attach(m_copyImg, [this](ClickRecognizer&) { copyTap(); });
    ClickRecognizer::attach(m_btnImg, [this](ClickRecognizer&) { shareTap(); });
}

void ActiveXbkView::copyToPasteboard(const QString& text)
{
    Pasteboard::copyWithAlert(this, text);
}

void ActiveXbkView::copyTap()
{
    // The caption before the number is a separate label, so only the number itself is copied.
    copyToPasteboard(m_cardLab->text());
}

void ActiveXbkView::shareTap()
{
    copyToPasteboard(StudyCard::studyCardShareLink(m_endpoints, m_cardLab->text()));
}

void ActiveXbkView::showQRCode(const QString& text)
{
    // The code is requested with side 120, less than the 134 points of the view that shows it.
    StudyCard::showQRCode(m_codeImg, text, kQrSide);
}
