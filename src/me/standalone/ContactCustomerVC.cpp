/*
 * Builds a contact page as one centred column and refills its two texts from a configuration
 * request each time the page appears. The accessors create their widgets on first use, so layout,
 * reply handler and click handler share one instance whichever asks first. The built-in texts stay
 * on screen until a reply with at least one entry replaces them.
 */
#include "me/standalone/ContactCustomerVC.h"

#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/PasteboardCopy.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "kit/standalone/ConsumptionListHeaderView.h"
#include "me/SysConfigRequest.h"
#include "platform/core/Json.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

ContactCustomerVC::ContactCustomerVC(FNetworkTool& network, QWidget* parent)
    : BaseViewController(parent)
    , m_network(network)
{
}

void ContactCustomerVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    ViewExt::setLayerBackgroundColor(this, colorF0F0F0());
    Anchors::make(headerView()).top(this).left(this).right(this).height(40);
    // Each widget hangs from the one above it, so moving the header moves the whole column: image
    // 100 below it, caption 20 below the image, value 5 below the caption.
    Anchors::make(codeImg()).size(60, 60).top(headerView(), 100, Anchors::Bottom).centerX(this);
    Anchors::make(tipLab()).top(codeImg(), 20, Anchors::Bottom).centerX(this);
    Anchors::make(tip1Lab()).top(tipLab(), 5, Anchors::Bottom).centerX(this);
}

void ContactCustomerVC::viewWillAppear()
{
    BaseViewController::viewWillAppear();
    SysConfigRequest::fetch(m_network, SysConfigRequest::contactCode(), this, [this](const Json& reply) {
        // An empty list keeps the texts already shown, and the check also protects last(), which
        // needs at least one element.
        const auto list = SysConfigRequest::entries(reply);
        if (list.isEmpty())
            return;
        tipLab()->setText(list.last().title);
        tip1Lab()->setText(list.last().value);
    });
}

ConsumptionListHeaderView* ContactCustomerVC::headerView()
{
    if (!m_headerView) {
        m_headerView = new ConsumptionListHeaderView(this);
        m_headerView->titleLab()->setText(QStringLiteral("联系客服"));
    }
    return m_headerView;
}

ImageView* ContactCustomerVC::codeImg()
{
    if (!m_codeImg)
        m_codeImg = new ImageView(QStringLiteral("kefu"), this);
    return m_codeImg;
}

QLabel* ContactCustomerVC::tipLab()
{
    if (!m_tipLab)
        m_tipLab = Style::label(QStringLiteral("我的客服"), systemFont15(), color333333(), this, Qt::AlignCenter);
    return m_tipLab;
}

QLabel* ContactCustomerVC::tip1Lab()
{
    if (!m_tip1Lab) {
        m_tip1Lab = Style::label(
            defaultContactValue(), systemFont15(), *colorFromHex(QStringLiteral("#183BAF")), this, Qt::AlignCenter);
        m_tip1Lab->setCursor(Qt::PointingHandCursor);
        ClickRecognizer::attach(m_tip1Lab, [this](ClickRecognizer&) { didTap(); });
    }
    return m_tip1Lab;
}

void ContactCustomerVC::didTap()
{
    // The text is read at the click, so a fetched value is copied once it has replaced the
    // default.
    copyToPasteboard(tip1Lab()->text());
}

void ContactCustomerVC::copyToPasteboard(const QString& text)
{
    PasteboardCopy::copyToPasteboard(this, text);
}
