/*
 * Shows the cooperation contacts as a page of four tiles, each of which copies its own text when
 * clicked. viewDidLoad places the header and the tiles, creating them through their getters. Each
 * appearance then fetches the contact group again and fills the tiles from the reply. A click goes
 * through the member function bound in makeTile to copyToPasteboard, with the text read from the
 * tile itself.
 */
#include "me/standalone/BusinessCooperationVC.h"

#include "kit/ClickRecognizer.h"
#include "kit/Palette.h"
#include "kit/PasteboardCopy.h"
#include "kit/ViewExtensions.h"
#include "kit/standalone/ConsumptionListHeaderView.h"
#include "me/BusinessCooperationAlertView.h"
#include "me/BusinessCooperationItemView.h"
#include "me/SysConfigRequest.h"
#include "platform/core/Json.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

BusinessCooperationVC::BusinessCooperationVC(FNetworkTool& network, QWidget* parent)
    : BaseViewController(parent)
    , m_network(network)
{
}

void BusinessCooperationVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    ViewExt::setLayerBackgroundColor(this, colorF0F0F0());
    Anchors::make(headerView()).top(this).left(this).right(this).height(40);
    // The two columns are centred 90 to either side of the middle. With tiles 140 wide, that
    // leaves 180 - 140 = 40 between them.
    Anchors::make(weixinView()).size(140, 180).top(headerView(), 25, Anchors::Bottom).centerX(this, -90);
    // Both lower tiles hang from weixinView, so they line up with each other: 40 for the header,
    // 25 gap, 180 tile and 30 gap put their tops at 275. Moving weixinView moves them too.
    Anchors::make(qqView()).size(140, 180).top(weixinView(), 30, Anchors::Bottom).centerX(this, -90);
    Anchors::make(phoneView()).size(140, 180).top(headerView(), 30, Anchors::Bottom).centerX(this, 90);
    Anchors::make(urlView()).size(140, 180).top(weixinView(), 30, Anchors::Bottom).centerX(this, 90);
}

void BusinessCooperationVC::viewWillAppear()
{
    BaseViewController::viewWillAppear();
    // Capturing the bare this is sound because the page is also passed as owner, and fetch drops
    // the reply once the owner is destroyed.
    SysConfigRequest::fetch(m_network, SysConfigRequest::contactCode(), this, [this](const Json& reply) {
        m_titlArr = SysConfigRequest::entries(reply);
        // The tile order here is weixin, QQ, phone, web site. It differs from the didTap
        // numbering, where didTap1 is the phone and didTap2 is QQ, so do not derive one from the
        // other.
        fillContactRows({ weixinView(), qqView(), phoneView(), urlView() }, m_titlArr);
    });
}

ConsumptionListHeaderView* BusinessCooperationVC::headerView()
{
    if (!m_headerView) {
        m_headerView = new ConsumptionListHeaderView(this);
        m_headerView->titleLab()->setText(QStringLiteral("商务合作"));
    }
    return m_headerView;
}

// The action is a pointer to a member function, which lets the four tiles share this setup and
// differ only in icon, title and handler.
BusinessCooperationItemView* BusinessCooperationVC::makeTile(
    const QString& icon, const QString& title, void (BusinessCooperationVC::*action)())
{
    auto* tile = BusinessCooperationItemView::make(icon, title, this);
    tile->setCursor(Qt::PointingHandCursor);
    ClickRecognizer::attach(tile, [this, action](ClickRecognizer&) { (this->*action)(); });
    return tile;
}

BusinessCooperationItemView* BusinessCooperationVC::weixinView()
{
    if (!m_weixinView)
        m_weixinView = makeTile(QStringLiteral("hz_wx"), QStringLiteral("合作微信"), &BusinessCooperationVC::didTap);
    return m_weixinView;
}

BusinessCooperationItemView* BusinessCooperationVC::phoneView()
{
    if (!m_phoneView)
        m_phoneView = makeTile(QStringLiteral("hz_dh"), QStringLiteral("合作电话"), &BusinessCooperationVC::didTap1);
    return m_phoneView;
}

BusinessCooperationItemView* BusinessCooperationVC::qqView()
{
    if (!m_qqView)
        m_qqView = makeTile(QStringLiteral("hz_qq"), QStringLiteral("合作QQ"), &BusinessCooperationVC::didTap2);
    return m_qqView;
}

BusinessCooperationItemView* BusinessCooperationVC::urlView()
{
    if (!m_urlView)
        m_urlView = makeTile(QStringLiteral("hz_wz"), QStringLiteral("网站地址"), &BusinessCooperationVC::didTap3);
    return m_urlView;
}

void BusinessCooperationVC::didTap()
{
    // The label is read at click time, so the copy is what the tile shows now, including values
    // from the latest fetch.
    copyToPasteboard(weixinView()->tip1Lab()->text());
}

void BusinessCooperationVC::didTap1()
{
    copyToPasteboard(phoneView()->tip1Lab()->text());
}

void BusinessCooperationVC::didTap2()
{
    copyToPasteboard(qqView()->tip1Lab()->text());
}

void BusinessCooperationVC::didTap3()
{
    copyToPasteboard(urlView()->tip1Lab()->text());
}

void BusinessCooperationVC::copyToPasteboard(const QString& text)
{
    // All four tile handlers end here, so a change to how copying works needs making only once.
    PasteboardCopy::copyToPasteboard(this, text);
}
