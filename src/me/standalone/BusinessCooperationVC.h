// Not opened by the program: kept for the business-cooperation full page; only tests use it.
#pragma once

#include "kit/BaseViewController.h"
#include "me/BusinessCooperationItemModel.h"

#include <QList>

class BusinessCooperationItemView;
class ConsumptionListHeaderView;
class FNetworkTool;

// Full page of the four business-cooperation contacts under the header
// "商务合作"; a click anywhere on a tile copies its value. The entries are
// asked for each time the page is shown.
class BusinessCooperationVC : public BaseViewController {
    Q_OBJECT
public:
    explicit BusinessCooperationVC(FNetworkTool& network, QWidget* parent = nullptr);

    QList<BusinessCooperationItemModel> titlArr() const { return m_titlArr; }
    ConsumptionListHeaderView* headerView();
    BusinessCooperationItemView* weixinView();
    BusinessCooperationItemView* phoneView();
    BusinessCooperationItemView* qqView();
    BusinessCooperationItemView* urlView();

    void didTap();
    void didTap1();
    void didTap2();
    void didTap3();
    void copyToPasteboard(const QString& text);

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    BusinessCooperationItemView* makeTile(
        const QString& icon, const QString& title, void (BusinessCooperationVC::*action)());

    FNetworkTool& m_network;
    QList<BusinessCooperationItemModel> m_titlArr;
    ConsumptionListHeaderView* m_headerView = nullptr;
    BusinessCooperationItemView* m_weixinView = nullptr;
    BusinessCooperationItemView* m_phoneView = nullptr;
    BusinessCooperationItemView* m_qqView = nullptr;
    BusinessCooperationItemView* m_urlView = nullptr;
};
