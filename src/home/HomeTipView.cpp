/*
 * Lays out the account-deletion warning: icon and text stack down from the heading, and the two
 * buttons stack up from the panel's bottom edge. The card only shows the choice; the owner's
 * handlers act on it.
 */
#include "home/HomeTipView.h"

#include "kit/CustomButton.h"
#include "kit/HomeLayerView.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

HomeTipView::HomeTipView(QWidget* parent)
    : HomeCardView(QStringLiteral("注销账号"), QStringLiteral("tip_bg1"), parent)
    , m_iconImg(new ImageView(QStringLiteral("tishi_r"), bgView()))
    , m_tipLab(
          Style::label(QStringLiteral("注销后您的身份、账户信息、钱包余额及优惠券、订单信息都将会被清空且无法找回"), 12,
              color333333(), bgView(), Qt::AlignCenter))
    , m_noBtn(new CustomButton(bgView()))
    , m_sureBtn(new CustomButton(bgView()))
{
    m_tipLab->setWordWrap(true);
    m_noBtn->styleFilled(Qt::black, 20, QStringLiteral("我在想想"), systemFont(15), Qt::white);
    m_sureBtn->styleFilled(Qt::transparent, 20, QStringLiteral("确认注销"), systemFont(15), failureColor());

    Anchors::make(m_iconImg).size(40, 40).centerX(bgView()).top(tip1Lab(), 10, Anchors::Bottom);
    Anchors::make(m_tipLab).width(272).centerX(bgView()).top(m_iconImg, 10, Anchors::Bottom);
    // Both buttons clear of the panel's rounded bottom edge.
    Anchors::make(m_sureBtn).size(200, 40).centerX(bgView()).bottom(bgView(), -kBottomMargin);
    // This button hangs from the one below it, so kBottomMargin moves both. With a margin of 20,
    // the lower button spans 20 to 60 above the panel's bottom, and this one 68 to 108.
    Anchors::make(m_noBtn).size(200, 40).centerX(bgView()).bottom(m_sureBtn, -8, Anchors::Top);
}
