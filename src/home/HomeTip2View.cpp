/*
 * Builds the card that sends the user to the mobile app. The icon and text stack down from the
 * heading while the button is fixed to the panel's bottom edge. A click runs didTap(), which
 * passes the site address to copyToPasteboard(), and that confirms with an alert.
 */
#include "home/HomeTip2View.h"

#include "home/HomeLinks.h"
#include "kit/ClickRecognizer.h"
#include "kit/CustomButton.h"
#include "kit/HomeLayerView.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/TipAlertView.h"
#include "platform/ui/Anchors.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

HomeTip2View::HomeTip2View(QWidget* parent)
    : HomeCardView(QStringLiteral("提示"), QStringLiteral("tip_bg1"), parent)
    , m_iconImg(new ImageView(QStringLiteral("tishi_r_g"), bgView()))
    , m_tipLab(Style::label(QStringLiteral("请下载移动App，下载官网 \n") + HomeLinks::siteURL(), 12, color333333(),
          bgView(), Qt::AlignCenter))
    , m_sureBtn(new CustomButton(bgView()))
{
    m_tipLab->setWordWrap(true);
    m_sureBtn->styleFilled(Qt::black, 20, QStringLiteral("复制链接"), systemFont(15), Qt::white);
    ClickRecognizer::attach(m_sureBtn, [this](ClickRecognizer&) { didTap(); });

    Anchors::make(m_iconImg).size(40, 40).centerX(bgView()).top(tip1Lab(), 20, Anchors::Bottom);
    Anchors::make(m_tipLab).width(272).centerX(bgView()).top(m_iconImg, 20, Anchors::Bottom);
    // The negative offset lifts the button: its bottom edge is 30 above the panel's, so its top is
    // at 70.
    Anchors::make(m_sureBtn).size(200, 40).centerX(bgView()).bottom(bgView(), -30);
}

void HomeTip2View::didTap()
{
    copyToPasteboard(HomeLinks::siteURL());
}

void HomeTip2View::copyToPasteboard(const QString& text)
{
    // This replaces whatever the clipboard held before the alert reports success.
    QGuiApplication::clipboard()->setText(text);
    TipAlertView::of(*this).showMessage(this, QStringLiteral("复制成功"), QStringLiteral("确定"));
}
