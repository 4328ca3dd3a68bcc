/*
 * Shows a code picture fetched from the account server's address, with a caption centred under it.
 * The constructor lays out both, and its first iconImg() call also starts the picture's load.
 */
#include "me/ContactCustomerAlertView.h"

#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/RemoteImageLoader.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/core/Endpoints.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

// The card keeps references to the endpoints and the image loader, so both must outlive it.
ContactCustomerAlertView::ContactCustomerAlertView(
    const Endpoints& endpoints, RemoteImageLoader& images, QWidget* parent)
    : SupportCardView(QStringLiteral("联系客服"), 300, parent)
    , m_endpoints(endpoints)
    , m_images(images)
{
    QWidget* box = bgView();
    Anchors::make(iconImg()).top(box, 40).centerX(box).size(200, 200);
    Anchors::make(tipLab()).top(iconImg(), 10, Anchors::Bottom).centerX(box);
}

QString ContactCustomerAlertView::qrCodeAddress(const Endpoints& endpoints)
{
    QString base = endpoints.baseURL;
    // The appended path brings its own slash, so a base ending in one or several slashes still
    // gives exactly one before the file name.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/win_qrcode.jpg");
}

ImageView* ContactCustomerAlertView::iconImg()
{
    if (!m_iconImg) {
        m_iconImg = new ImageView(bgView());
        m_images.setImage(m_iconImg, qrCodeAddress(m_endpoints));
    }
    return m_iconImg;
}

QLabel* ContactCustomerAlertView::tipLab()
{
    if (!m_tipLab)
        m_tipLab = Style::label(
            QStringLiteral("微信扫码联系珂沃客服"), systemFont15(), color666666(), bgView(), Qt::AlignCenter);
    return m_tipLab;
}
