#include "home/VersionAlertFrame.h"

#include "home/HomeLayerView.h"
#include "home/HomeStyle.h"
#include "kit/CustomButton.h"
#include "kit/ImageView.h"
#include "platform/Anchors.h"

#include <QLabel>

VersionAlertFrame::VersionAlertFrame(const QString& title, const QString& buttonTitle, QWidget* parent)
    : OverlayView(parent)
    , m_sharedView(new HomeLayerView(this))
    , m_bgView(new HomeLayerView(this))
    , m_bgImg(new ImageView(QStringLiteral("tip_bg"), m_bgView))
    , m_closeImg(new ImageView(QStringLiteral("close"), m_bgView))
    , m_tip1Lab(HomeStyle::label(title, 15, HomeStyle::text333(), m_bgView, Qt::AlignCenter))
    , m_iconImg(new ImageView(QStringLiteral("tishi_l"), m_bgView))
    , m_tipLab(HomeStyle::label(QStringLiteral("当前已是最新版本，暂无更新"), 17, HomeStyle::accent(), m_bgView, Qt::AlignCenter))
    , m_sureBtn(new CustomButton(m_bgView))
{
    m_sharedView->setLayerColor(QColor(0, 0, 0, 51));
    m_sharedView->setCornerRadius(10);
    m_bgView->setLayerColor(Qt::white);
    m_bgView->setCornerRadius(10);
    m_tip1Lab->setWordWrap(true);
    m_tipLab->setWordWrap(true);
    m_sureBtn->styleFilled(HomeStyle::accent(), 20, buttonTitle, HomeStyle::font(15), Qt::white);

    Anchors::make(m_sharedView).edges(this);
    Anchors::make(m_bgView).center(this).size(397, 255);
    Anchors::make(m_bgImg).center(m_bgView).size(397, 255);
    Anchors::make(m_closeImg).size(20, 20).right(m_bgView, -10).top(m_bgView, 20);
    Anchors::make(m_tip1Lab).left(m_bgView, 20).top(m_bgView, 20);
    Anchors::make(m_iconImg).size(40, 40).centerX(m_bgView).top(m_tip1Lab, 30, Anchors::Bottom);
    Anchors::make(m_tipLab).width(272).centerX(m_bgView).top(m_iconImg, 10, Anchors::Bottom);
    Anchors::make(m_sureBtn).size(200, 40).centerX(m_bgView).top(m_tipLab, 20, Anchors::Bottom);
}
