#include "kit/BaseViewController.h"

#include "kit/ContactTipView.h"
#include "network/FNetworkTool.h"
#include "platform/core/Json.h"
#include "records/UserSession.h"

BaseViewController::BaseViewController(QWidget* parent)
    : ViewController(parent)
{
    setPreferredContentSize(QSize(900, 600));
}

BaseViewController::~BaseViewController()
{
    // The card belongs to this controller even while it is attached to
    // another view, or to none.
    if (m_wexinView && !isAncestorOf(m_wexinView))
        delete m_wexinView.data();
}

ContactTipView* BaseViewController::wexinView()
{
    if (!m_wexinView)
        m_wexinView = new ContactTipView();
    return m_wexinView;
}

void BaseViewController::refreshUserInfo(std::function<void(bool)> completion)
{
    QPointer<BaseViewController> self(this);
    FNetworkTool::shared().request(userInfoPath(), QStringLiteral("GET"), QJsonObject(),
        [self, completion](FResponseStatus status, const Json& json, const QString&) {
            if (!self)
                return;
            handleUserInfoReply(status, json, completion);
        });
}

void BaseViewController::handleUserInfoReply(
    FResponseStatus status, const Json& json, const std::function<void(bool)>& completion)
{
    bool stored = false;
    if (status == FResponseStatus::success && json["result"].isObject()) {
        UserSession::shared().setUser(UserBaseModel::initFromJSON(json["result"]));
        stored = true;
    }
    if (completion)
        completion(stored);
}

void BaseViewController::loadContactList(std::function<void(bool, const QList<ContactServiceModel>&)> completion)
{
    QPointer<BaseViewController> self(this);
    FNetworkTool::shared().request(contactListPath(), QStringLiteral("GET"), QJsonObject(),
        [self, completion](FResponseStatus status, const Json& json, const QString&) {
            if (!self)
                return;
            handleContactListReply(status, json, completion);
        });
}

void BaseViewController::handleContactListReply(FResponseStatus status, const Json& json,
    const std::function<void(bool, const QList<ContactServiceModel>&)>& completion)
{
    if (status != FResponseStatus::success || !json.exists())
        return;
    QList<ContactServiceModel> kept;
    for (const Json& element : json["result"].array()) {
        const ContactServiceModel entry = ContactServiceModel::initFromJSON(element);
        if (entry.type == 2)
            kept.append(entry);
    }
    if (completion)
        completion(true, kept);
}
