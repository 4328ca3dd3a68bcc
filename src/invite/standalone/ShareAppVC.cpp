/*
 * Shows the web site address as a QR code and copies it on a click. Each appearance of the page
 * sends a request; its reply reaches handleWebsite(), which redraws the code and stores
 * `shareUrl`, the value didTap() copies.
 */
#include "invite/standalone/ShareAppVC.h"

#include "invite/StudyCard.h"
#include "kit/ClickRecognizer.h"
#include "kit/HomeCustomView.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Pasteboard.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "kit/standalone/ConsumptionListHeaderView.h"
#include "platform/core/Json.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

// Creates and styles the views and wires the button; their positions are set later, in
// viewDidLoad().
ShareAppVC::ShareAppVC(FNetworkTool& network, QWidget* parent)
    : BaseViewController(parent)
    , m_network(network)
    , m_headerView(new ConsumptionListHeaderView(this))
    , m_codeImg(new ImageView(QStringLiteral("code"), this))
    , m_tipLab(Style::label(QStringLiteral("分享二维码"), systemFont15(), color333333(), this, Qt::AlignCenter))
    , m_sureBtn(new HomeCustomView(this))
{
    m_headerView->titleLab()->setText(QStringLiteral("分享"));
    m_sureBtn->titleLab()->setText(QStringLiteral("复制网站地址"));
    Style::setTextColor(m_sureBtn->titleLab(), Qt::white);
    m_sureBtn->setLayerColor(Qt::black);
    m_sureBtn->setCornerRadius(5);
    ClickRecognizer::attach(m_sureBtn, [this](ClickRecognizer&) { didTap(); });
}

void ShareAppVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    ViewExt::setLayerBackgroundColor(this, colorF0F0F0());
    // Below the header each view hangs from the one above it, so a change of height moves all that
    // follow. The header ends at 40, the code covers 120 to 320 and the caption starts at 330.
    Anchors::make(m_headerView).top(this).left(this).right(this).height(40);
    Anchors::make(m_codeImg).size(200, 200).centerX(this).top(m_headerView, 80, Anchors::Bottom);
    Anchors::make(m_tipLab).centerX(this).top(m_codeImg, 10, Anchors::Bottom);
    Anchors::make(m_sureBtn).size(260, 40).centerX(this).top(m_tipLab, 50, Anchors::Bottom);
}

void ShareAppVC::viewWillAppear()
{
    BaseViewController::viewWillAppear();
    // Asking here and not in viewDidLoad() refreshes the address whenever the page is shown again.
    StudyCard::requestWebsite(m_network, this, [this](const Json& reply) { handleWebsite(reply); });
}

void ShareAppVC::handleWebsite(const Json& reply)
{
    const std::optional<QString> address = StudyCard::websiteAddress(reply);
    if (!address)
        return;
    // Made at 600 and shown in the 200-point view, scaled down.
    StudyCard::showQRCode(m_codeImg, *address, kQrSide);
    // Stored together with the new code, after the check above, so the button copies the same
    // address that the code holds.
    shareUrl = *address;
}

void ShareAppVC::didTap()
{
    if (!shareUrl)
        return;
    copyToPasteboard(*shareUrl);
}

void ShareAppVC::copyToPasteboard(const QString& text)
{
    Pasteboard::copyWithAlert(this, text);
}
