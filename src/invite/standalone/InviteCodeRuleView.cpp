/*
 * Builds a white rules card with a close icon, a row of three icon buttons and a wrapped rules
 * text. The buttons share one look through ruleButton and get no actions here; the owner reaches
 * them through the accessors. Closing goes through the base class, by the icon or the backdrop.
 */
#include "invite/standalone/InviteCodeRuleView.h"

#include "kit/HomeLeftCustomView.h"
#include "kit/ImageView.h"
#include "kit/PaintedLayerView.h"
#include "kit/Palette.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

namespace {
HomeLeftCustomView* ruleButton(const QString& icon, const QString& title, QWidget* parent)
{
    auto* button = new HomeLeftCustomView(parent);
    button->iconImg()->setImageName(icon);
    button->titleLab()->setText(title);
    button->setLayerColor(Qt::transparent);
    return button;
}
}

QString InviteCodeRuleView::rulesText()
{
    // The adjacent literals join into one string. The line break separates its two paragraphs, and
    // the leading spaces indent the first line of each.
    return QStringLiteral(
        "      学霸卡是珂沃翻译官为每一位用户提供的专属福利，您可以把学霸卡和珂沃翻译官一起推荐给身边的同学和同事，"
        "好友绑定您的学霸卡号后，你们都能享受更好的翻译服务。\n"
        "      欢迎翻译机构和培训机构申请成为珂沃翻译官的代理商，了解代理政策请添加客服微信 corvel_kf02 咨询。");
}

InviteCodeRuleView::InviteCodeRuleView(QWidget* parent)
    : InviteCardView(parent)
    , m_bgView(new PaintedLayerView(this))
    , m_closeImg(new ImageView(QStringLiteral("close"), m_bgView))
    , m_titleLab(label(QStringLiteral("规则"), systemFont15(), color333333(), m_bgView))
    , m_numberBtn(ruleButton(QStringLiteral("rule0"), QStringLiteral("学霸卡卡号"), m_bgView))
    , m_bringBtn(ruleButton(QStringLiteral("rule1"), QStringLiteral("已绑定用户"), m_bgView))
    , m_shareBtn(ruleButton(QStringLiteral("rule3"), QStringLiteral("分享学霸卡"), m_bgView))
    , m_iconImg(new ImageView(QStringLiteral("rule4"), m_bgView))
    , m_tipLab(label(rulesText(), systemFont12(), color666666(), m_bgView, Qt::AlignLeft))
{
    // The panel paints its own white, because the base class supplies only the dimmed backdrop
    // behind it.
    m_bgView->setBackgroundColor(Qt::white);
    m_bgView->setCornerRadius(10);
    // Wrapping works together with the fixed 600-point width set below: the text grows downwards,
    // with 25 points free on each side of the 650-point panel.
    m_tipLab->setWordWrap(true);

    Anchors::make(m_bgView).size(650, 300).center(this);
    Anchors::make(m_closeImg).size(20, 20).right(m_bgView, -10).top(m_bgView, 20);
    Anchors::make(m_titleLab).left(m_bgView, 20).top(m_bgView, 20);
    Anchors::make(m_numberBtn).size(150, 50).left(m_bgView, 10).top(m_titleLab, 30, Anchors::Bottom);
    // Both later buttons take their height position from the first, so moving that one moves the
    // row. The row spans 10 to 510: three widths of 150 and two gaps of 20.
    Anchors::make(m_bringBtn).size(150, 50).left(m_numberBtn, 20, Anchors::Right).centerY(m_numberBtn);
    Anchors::make(m_shareBtn).size(150, 50).left(m_bringBtn, 20, Anchors::Right).centerY(m_numberBtn);
    Anchors::make(m_iconImg).size(124, 22).centerX(m_bgView).top(m_numberBtn, 30, Anchors::Bottom);
    Anchors::make(m_tipLab).width(600).centerX(m_bgView).top(m_iconImg, 20, Anchors::Bottom);

    closesOnClick(m_closeImg);
}
