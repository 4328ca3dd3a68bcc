/*
 * Drives the personal-centre page: it loads the number and user data into MeMainView and opens the
 * overlays for the grid's clicks. The first load asks for the study-card number once, while each
 * appearance refreshes the user record and the history list. A grid click arrives as a position in
 * didSelectMeItem, which shows an overlay at once or first fetches a configuration group. All
 * overlays pass through showOverlay, which refuses when the page has no host or is hidden.
 */
#include "me/MeMianVC.h"

#include "invite/ShareAppAlertView.h"
#include "invite/StudyCodeInfoModel.h"
#include "kit/HomeMainItemView.h"
#include "kit/RemoteImageLoader.h"
#include "me/BusinessCooperationAlertView.h"
#include "me/ContactCustomerAlertView.h"
#include "me/FeekBackView.h"
#include "me/MeItem.h"
#include "me/MeMainView.h"
#include "me/SysConfigRequest.h"
#include "network/api/InviteApi.h"
#include "network/api/UserRecordRefresh.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/ui/Anchors.h"
#include "records/UserBaseModel.h"
#include "records/UserSession.h"
#include "settings/HistoryView.h"

#include <QJsonObject>
#include <QLabel>

MeMianVC::MeMianVC(Desktop& desktop, RecordingTool& recordings, const Endpoints& endpoints, Defaults& defaults,
    RemoteImageLoader& images, QWidget* parent)
    : BaseViewController(parent)
    , m_desktop(desktop)
    , m_recordings(recordings)
    , m_endpoints(endpoints)
    , m_defaults(defaults)
    , m_images(images)
{
}

// The overlays live in the home view while shown; they belong to the page.
MeMianVC::~MeMianVC()
{
    // A QPointer reads null for a card that was never built or is already destroyed, and deleting
    // null does nothing, so no card is deleted twice.
    delete m_feekBackView.data();
    delete m_shareView.data();
    delete m_businessView.data();
    delete m_contactView.data();
    delete m_historyView.data();
}

MeMainView* MeMianVC::meView()
{
    if (!m_meView) {
        m_meView = new MeMainView(m_defaults, m_images, this);
        QPointer<MeMianVC> weak(this);
        m_meView->moreView()->didSelectItem = [weak](int index) {
            if (weak)
                weak->didSelectMeItem(index);
        };
    }
    return m_meView;
}

FeekBackView* MeMianVC::feekBackView()
{
    // The card is built without a parent and kept for later showings. If something else destroys
    // it, the QPointer turns null and the next call builds a new one; the other overlay getters
    // work the same way.
    if (!m_feekBackView)
        m_feekBackView = new FeekBackView(m_desktop);
    return m_feekBackView;
}

ShareAppAlertView* MeMianVC::shareView()
{
    if (!m_shareView)
        m_shareView = new ShareAppAlertView();
    return m_shareView;
}

BusinessCooperationAlertView* MeMianVC::businessView()
{
    if (!m_businessView)
        m_businessView = new BusinessCooperationAlertView();
    return m_businessView;
}

ContactCustomerAlertView* MeMianVC::contactView()
{
    if (!m_contactView)
        m_contactView = new ContactCustomerAlertView(m_endpoints, m_images);
    return m_contactView;
}

HistoryView* MeMianVC::historyView()
{
    if (!m_historyView)
        m_historyView = new HistoryView(m_desktop, m_recordings, m_defaults);
    return m_historyView;
}

void MeMianVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    Anchors::make(meView()).edges(this);
    QPointer<MeMianVC> weak(this);
    InviteApi::studyCardInfo(FNetworkTool::shared(), [weak](FResponseStatus status, const Json& json, const QString&) {
        // The reply can come after the page is gone, so the weak pointer is tested before anything
        // else. A failed call leaves the number label as it was.
        if (!weak || status != FResponseStatus::success)
            return;
        weak->meView()->codeLab()->setText(parseStudyCodeInfo(json["result"]).studentCode);
    });
}

void MeMianVC::viewWillAppear()
{
    BaseViewController::viewWillAppear();
    QPointer<MeMianVC> weak(this);
    // The refresh result is ignored: updateUserInfo reads the stored record either way, so a
    // failed refresh still shows the user saved earlier.
    UserRecordRefresh::refresh(FNetworkTool::shared(), UserSession::shared(), this, [weak](bool) {
        if (weak)
            weak->meView()->updateUserInfo();
    });
    // This call also builds the history overlay on the page's first appearance, before anyone
    // opens it.
    historyView()->reloadHistory();
}

QWidget* MeMianVC::overlayHost() const
{
    QWidget* host = parentWidget();
    // isHidden() looks at the page's own hidden state only; a hidden ancestor does not make it
    // true.
    if (!host || isHidden())
        return nullptr;
    return host;
}

bool MeMianVC::showOverlay(OverlayView* overlay)
{
    // On false the overlay has not been attached, so callers can skip filling it.
    QWidget* host = overlayHost();
    if (!host)
        return false;
    overlay->attachTo(host);
    return true;
}

void MeMianVC::didSelectMeItem(int index)
{
    // There is no default case, so a position such as 5 matches nothing and falls out of the
    // switch.
    switch (static_cast<MeItem>(index)) {
    case MeItem::history:
        showOverlay(historyView());
        break;
    case MeItem::shareApp:
        // The card waits for the reply, and the user may have left the page by then; the host is
        // therefore checked on arrival, inside showShareAlert. The test below is for presence
        // only: an empty list opens nothing, but an entry with an empty address still opens the
        // card.
        getSysConfig(SysConfigRequest::websiteCode(), [this](const Json& reply) {
            if (const auto address = SysConfigRequest::websiteAddress(reply))
                showShareAlert(*address);
        });
        break;
    case MeItem::business:
        getSysConfig(SysConfigRequest::contactCode(), [this](const Json& reply) {
            const auto list = SysConfigRequest::entries(reply);
            // The list is set only once the card is really attached.
            if (showOverlay(businessView()))
                businessView()->setTitlArr(list);
        });
        break;
    case MeItem::contact:
        showOverlay(contactView());
        break;
    case MeItem::feedback:
        showOverlay(feekBackView());
        break;
    }
}

void MeMianVC::getSysConfig(const QString& code, std::function<void(const Json&)> onSuccess)
{
    SysConfigRequest::fetch(code, this, std::move(onSuccess));
}

void MeMianVC::showShareAlert(const QString& address)
{
    ShareAppAlertView* card = shareView();
    if (!showOverlay(card))
        return;
    const std::optional<UserBaseModel> user = UserBaseModel::stored(m_defaults);
    // With the account "abc" the title reads "@abc"; with no stored record it is just "@", and the
    // card's header picture is left alone.
    card->titleLab()->setText(QStringLiteral("@") + (user ? user->account : QString()));
    if (user)
        m_images.setImage(card->headerImg(), user->avatarAddress, QStringLiteral("userDufel"));
    card->showQRCode(address);
    card->urlString = address;
}
