// Not opened by the program: kept for the customer-service full page; only tests use it.
#pragma once

#include "kit/BaseViewController.h"

class ConsumptionListHeaderView;
class FNetworkTool;
class ImageView;
class QLabel;

// Full page for reaching customer service: the header "联系客服", the
// service image, and the caption and contact value of the last "CONTACT"
// entry; a click on the value copies it.
class ContactCustomerVC : public BaseViewController {
    Q_OBJECT
public:
    explicit ContactCustomerVC(FNetworkTool& network, QWidget* parent = nullptr);

    static QString defaultContactValue() { return QStringLiteral("corvel-kefu"); }

    ConsumptionListHeaderView* headerView();
    ImageView* codeImg();
    QLabel* tipLab();
    QLabel* tip1Lab();
    void didTap();
    void copyToPasteboard(const QString& text);

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    FNetworkTool& m_network;
    ConsumptionListHeaderView* m_headerView = nullptr;
    ImageView* m_codeImg = nullptr;
    QLabel* m_tipLab = nullptr;
    QLabel* m_tip1Lab = nullptr;
};
