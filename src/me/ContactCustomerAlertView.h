#pragma once

#include "me/SupportCardView.h"

class ImageView;
class QLabel;
class RemoteImageLoader;
struct Endpoints;

// The customer-service card: a white 397 x 300 box titled "联系客服" with the
// service's WeChat code picture, loaded once from its fixed address through
// `images`, and the caption under it. The dimmed area and the close icon close it.
class ContactCustomerAlertView : public SupportCardView {
    Q_OBJECT
public:
    ContactCustomerAlertView(const Endpoints& endpoints, RemoteImageLoader& images, QWidget* parent = nullptr);

    // The code picture's address: "/win_qrcode.jpg" on the account server's host.
    static QString qrCodeAddress(const Endpoints& endpoints);

    QLabel* tip1Lab() const { return cardTitle(); }
    ImageView* iconImg();
    QLabel* tipLab();

private:
    const Endpoints& m_endpoints;
    RemoteImageLoader& m_images;
    ImageView* m_iconImg = nullptr;
    QLabel* m_tipLab = nullptr;
};
