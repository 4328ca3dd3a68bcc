#pragma once

#include "network/FNetworkTool.h"
#include "records/ContactServiceModel.h"

#include <QList>
#include <QObject>
#include <QString>

// The home window's and the sign-in screen's calls of the account server:
// the support contacts, the version, the default service nodes, the banners
// and the feature switches. Each call's method and path are spelt here only;
// the completion is the REST client's and runs once, on the GUI thread.
class HomeApi {
public:
    // The support contacts: the type-2 entries of the contact list in reply
    // order.
    using ContactCompletion = std::function<void(bool, const QList<ContactServiceModel>&)>;

    // GET the contact list and hand over its type-2 entries (true and an
    // empty list when the reply has none). A failed call or a reply without
    // JSON calls nothing, and so does a reply once the owner is gone.
    static void contactList(FNetworkTool& network, QObject* owner, ContactCompletion completion);
    // The entries a contact-list reply hands over, as above.
    static void handleContactListReply(FResponseStatus status, const Json& json, const ContactCompletion& completion);
    // GET the newest version of the program.
    static void version(FNetworkTool& network, FCompletion completion);
    // GET the default service nodes (keys encrypted).
    static void defaultNodeList(FNetworkTool& network, FCompletion completion);
    // GET the home window's banners.
    static void bannerList(FNetworkTool& network, FCompletion completion);
    // GET the feature switches.
    static void sysSwitch(FNetworkTool& network, FCompletion completion);

    static QString contactListPath();
    static QString versionPath();
};
