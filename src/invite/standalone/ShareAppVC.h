// Not opened by the program: kept for the share-the-application page; only tests use it.
#pragma once

#include "kit/BaseViewController.h"

#include <optional>

class ConsumptionListHeaderView;
class FNetworkTool;
class HomeCustomView;
class ImageView;
class Json;
class QLabel;

// The share-the-app page: under the header "分享", the QR code of the
// product web site address, "分享二维码" and "复制网站地址". The address is
// asked for each time the page is shown; the page keeps its last code and
// address when a reply brings none.
class ShareAppVC : public BaseViewController {
    Q_OBJECT
public:
    explicit ShareAppVC(FNetworkTool& network, QWidget* parent = nullptr);

    static constexpr int kQrSide = 600;

    std::optional<QString> shareUrl;

    ConsumptionListHeaderView* headerView() const { return m_headerView; }
    ImageView* codeImg() const { return m_codeImg; }
    QLabel* tipLab() const { return m_tipLab; }
    HomeCustomView* sureBtn() const { return m_sureBtn; }

    // Copies the last address; nothing before one has arrived.
    void didTap();
    void copyToPasteboard(const QString& text);
    void handleWebsite(const Json& reply);

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    FNetworkTool& m_network;
    ConsumptionListHeaderView* m_headerView;
    ImageView* m_codeImg;
    QLabel* m_tipLab;
    HomeCustomView* m_sureBtn;
};
