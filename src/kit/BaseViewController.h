#pragma once

#include "kit/ContactServiceModel.h"
#include "network/FResponseStatus.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <functional>

class ContactTipView;
class Json;

// Base of the screen controllers: a 900 x 600 root view, the paging state of
// list screens, the customer-service contact card, and the two account
// server requests several screens share.
class BaseViewController : public ViewController {
    Q_OBJECT
public:
    explicit BaseViewController(QWidget* parent = nullptr);
    ~BaseViewController() override;

    static QString contactListPath() { return QStringLiteral("/api/LinkUs"); }
    static QString userInfoPath() { return QStringLiteral("/api/Member/getuserinfo"); }

    // Paging: the page asked for next ("pageIndex"), the total pages
    // ("totalPages" of a reply) and the entries a page ("pageSize").
    int page = 1;
    int pageAll = 1;
    int pageSize = 100;
    bool isMore = false;

    // The contact card, created on first read and kept as long as the
    // controller. A screen shows it by attaching it over its own view.
    ContactTipView* wexinView();

    // Fetches the signed-in user's record and keeps it in the session (UserSession).
    // The completion gets true when a record was stored, false when the call
    // failed or the reply held no user object (the stored record then stays).
    // Nothing is called once the controller is gone.
    void refreshUserInfo(std::function<void(bool)> completion);
    // Fetches the contact list and hands over its type-2 entries in reply
    // order (true and an empty list when the reply has none). A failed call
    // or a reply without JSON calls nothing.
    void loadContactList(std::function<void(bool, const QList<ContactServiceModel>&)> completion);

    // The reply handlers (public so that every reply path can be driven).
    static void handleUserInfoReply(
        FResponseStatus status, const Json& json, const std::function<void(bool)>& completion);
    static void handleContactListReply(FResponseStatus status, const Json& json,
        const std::function<void(bool, const QList<ContactServiceModel>&)>& completion);

private:
    QPointer<ContactTipView> m_wexinView;
};
