#include "me/ContactCustomerAlertView.h"

#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/RemoteImageLoader.h"
#include "kit/ViewExtensions.h"
#include "platform/core/Endpoints.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

ContactCustomerAlertView::ContactCustomerAlertView(QWidget* parent)
    : TipCardView(Qt::white, parent)
{
    placeBox(397, 300);
    QWidget* box = bgView();
    ClickRecognizer::attach(sharedView(), [this](ClickRecognizer&) { didTap1(); });
    ClickRecognizer::attach(box, [this](ClickRecognizer&) { bgTap(); });
    Anchors::make(bgImg()).centerX(box).top(box).size(397, 255);
    Anchors::make(closeImg()).right(box, -10).top(box, 20).size(20, 20);
    ClickRecognizer::attach(closeImg(), [this](ClickRecognizer&) { didTap1(); });
    Anchors::make(tip1Lab()).left(box, 20).top(box, 20);
    Anchors::make(iconImg()).top(box, 40).centerX(box).size(200, 200);
    Anchors::make(tipLab()).top(iconImg(), 10, Anchors::Bottom).centerX(box);
}

QString ContactCustomerAlertView::qrCodeAddress()
{
    QString base = Endpoints::instance().baseURL;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/win_qrcode.jpg");
}

QLabel* ContactCustomerAlertView::tip1Lab()
{
    if (!m_tip1Lab) {
        m_tip1Lab = ViewExt::makeLabel(QStringLiteral("联系客服"), systemFont15(), color333333(), Qt::AlignHCenter, bgView());
        m_tip1Lab->setWordWrap(true);
    }
    return m_tip1Lab;
}

ImageView* ContactCustomerAlertView::bgImg()
{
    if (!m_bgImg)
        m_bgImg = new ImageView(QStringLiteral("tip_bg"), bgView());
    return m_bgImg;
}

ImageView* ContactCustomerAlertView::closeImg()
{
    if (!m_closeImg) {
        m_closeImg = new ImageView(QStringLiteral("close"), bgView());
        m_closeImg->setCursor(Qt::PointingHandCursor);
    }
    return m_closeImg;
}

ImageView* ContactCustomerAlertView::iconImg()
{
    if (!m_iconImg) {
        m_iconImg = new ImageView(bgView());
        setRemoteImage(m_iconImg, qrCodeAddress());
    }
    return m_iconImg;
}

QLabel* ContactCustomerAlertView::tipLab()
{
    if (!m_tipLab)
        m_tipLab = ViewExt::makeLabel(QStringLiteral("微信扫码联系珂沃客服"), systemFont15(), color666666(), Qt::AlignHCenter, bgView());
    return m_tipLab;
}

void ContactCustomerAlertView::didTap1()
{
    removeFromSuperview();
}
