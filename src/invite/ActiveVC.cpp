/*
 * Runs the activities page: two cards that open overlays on the page's parent, and the requests
 * that fill those overlays. Loading the page sends the contact and card requests, whose replies
 * are written into overlays that may not have been opened yet; the accessors create them on first
 * use, so the content is ready by the first click. The invitee list works the other way round: the
 * click sends the request, and the reply opens the overlay.
 */
#include "invite/ActiveVC.h"

#include "invite/ActiveItemView.h"
#include "invite/ActiveShareView.h"
#include "invite/ActiveXbkView.h"
#include "invite/InviteBringView.h"
#include "invite/StudyCard.h"
#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"
#include "kit/PaintedLayerView.h"
#include "kit/Pasteboard.h"
#include "kit/RemoteImageLoader.h"
#include "network/api/HomeApi.h"
#include "platform/core/Json.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

// Both references are stored, not copied, so the endpoints and the image loader must outlive the
// page.
ActiveVC::ActiveVC(const Endpoints& endpoints, RemoteImageLoader& images, QWidget* parent)
    : BaseViewController(parent)
    , m_endpoints(endpoints)
    , m_images(images)
    , m_xbkView(new ActiveItemView(this))
    , m_shareItemView(new ActiveItemView(this))
{
    m_xbkView->configure(QStringLiteral("active_xbk_bg"), QStringLiteral("active_xkb_icon"),
        QStringLiteral("active_xbk_btn"), QStringLiteral("邀好友绑定学霸卡"), QColor(100, 29, 7), QString(),
        QColor(171, 118, 77));
    m_shareItemView->configure(QStringLiteral("active_share_bg"), QStringLiteral("active_share_icon"),
        QStringLiteral("active_share_btn"), QStringLiteral("分享社交媒体平台"), QColor(79, 106, 167),
        QStringLiteral("赢取丰厚现金奖励"), QColor(140, 165, 193));
    ClickRecognizer::attach(m_xbkView, [this](ClickRecognizer&) { didTap(); });
    ClickRecognizer::attach(m_shareItemView, [this](ClickRecognizer&) { didTap1(); });
}

// The casts give the braced list a single element type. A QPointer whose overlay was already
// destroyed with its host reads as null here, so nothing is deleted twice.
ActiveVC::~ActiveVC()
{
    // Overlays on the home window belong to it; those taken off are ours.
    for (QWidget* overlay : { static_cast<QWidget*>(m_shareAlertView.data()),
             static_cast<QWidget*>(m_xbkAlertView.data()), static_cast<QWidget*>(m_bringView.data()) })
        if (overlay && !overlay->parentWidget())
            delete overlay;
}

ActiveShareView* ActiveVC::shareAlertView()
{
    // The overlay is created without a parent and gets one only when it is shown. The QPointer
    // turns null if the host destroys it, and the next call then builds a new one.
    if (!m_shareAlertView)
        m_shareAlertView = new ActiveShareView();
    return m_shareAlertView;
}

ActiveXbkView* ActiveVC::xbkAlertView()
{
    if (!m_xbkAlertView) {
        // The click is attached inside this block so that each card gets it once; outside it,
        // every call of the accessor would add another handler.
        m_xbkAlertView = new ActiveXbkView(m_endpoints);
        // "分享注册链接" keeps the card's own action (the share link) only.
        ClickRecognizer::attach(m_xbkAlertView->bg3View(), [this](ClickRecognizer&) { didTap3(); });
    }
    return m_xbkAlertView;
}

InviteBringView* ActiveVC::bringView()
{
    if (!m_bringView)
        m_bringView = new InviteBringView();
    return m_bringView;
}

void ActiveVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    Anchors::make(m_xbkView).size(650, 130).centerX(this).top(this, 20);
    // The second card's top lies at 20 + 130 + 20 = 170 points.
    Anchors::make(m_shareItemView).size(650, 130).centerX(this).top(m_xbkView, 20, Anchors::Bottom);

    // Both go out at once, in this order; each reply is handled on arrival.
    HomeApi::contactList(FNetworkTool::shared(), this,
        [this](bool, const QList<ContactServiceModel>& entries) { handleContactList(entries); });
    StudyCard::requestInfo(this, [this](const Json& reply) { handleCardInfo(reply); });
}

// Returns false and shows nothing when the page has no parent or the widget is not an OverlayView,
// for which qobject_cast gives null.
bool ActiveVC::showOverHost(QWidget* overlay)
{
    QWidget* host = parentWidget();
    auto* card = qobject_cast<OverlayView*>(overlay);
    if (!host || !card)
        return false;
    card->attachTo(host);
    return true;
}

void ActiveVC::didTap()
{
    showOverHost(xbkAlertView());
}

void ActiveVC::didTap1()
{
    showOverHost(shareAlertView());
}

void ActiveVC::didTap3()
{
    loadInviteeList();
}

void ActiveVC::copyTip()
{
    if (!model)
        return;
    copyToPasteboard(model->studentCode);
}

void ActiveVC::copyToPasteboard(const QString& text)
{
    Pasteboard::copyWithAlert(this, text);
}

void ActiveVC::loadInviteeList()
{
    StudyCard::requestUserList(this, page, pageSize, [this](const Json& reply) { handleInviteeList(reply); });
}

void ActiveVC::handleContactList(const QList<ContactServiceModel>& entries)
{
    // The QR picture's address is the third entry, so a shorter list leaves the picture as it is.
    // The request's success flag is dropped before this point; only the number of entries decides.
    if (entries.size() < 3)
        return;
    m_images.setImage(shareAlertView()->codeImg(), entries.at(2).value);
}

void ActiveVC::handleCardInfo(const Json& reply)
{
    model = parseStudyCodeInfo(reply["result"]);
    ActiveXbkView* card = xbkAlertView();
    card->cardLab()->setText(model->studentCode);
    card->coun1tLab()->setText(QString::number(model->childCount));
    // The QR code is built from the same number that goes into cardLab, from which the card's copy
    // actions read, so the scanned and the copied link agree.
    card->showQRCode(StudyCard::studyCardShareLink(m_endpoints, model->studentCode));
}

void ActiveVC::handleInviteeList(const Json& reply)
{
    // A reply for a page no longer on screen has nowhere to show.
    if (!parentWidget() || isHidden())
        return;
    InviteBringView* list = bringView();
    showOverHost(list);
    const StudyBringList parsed = parseStudyBringList(reply["result"]);
    // The heading shows the reply's total, not the number of rows: a total of 45 with 20 items
    // gives 45 above 20 user rows.
    list->numberLab()->setText(QString::number(parsed.total));
    pageAll = int(parsed.pages);
    list->dataArr = parsed.items;
    // Must come after dataArr is set, since the table takes its row count and texts from it.
    list->reloadData();
}
