/*
 * Fetches the program's start data by GET calls without parameters. Most replies go to the caller
 * unread; the contact list alone is filtered here and tied to the life of an owner object.
 */
#include "network/api/HomeApi.h"

#include "network/api/ApiRequest.h"
#include "platform/core/Json.h"

#include <QJsonObject>
#include <QPointer>

QString HomeApi::contactListPath()
{
    return QStringLiteral("/api/LinkUs");
}

QString HomeApi::versionPath()
{
    return QStringLiteral("/api/sysversion/getversion");
}

void HomeApi::contactList(FNetworkTool& network, QObject* owner, ContactCompletion completion)
{
    // The reply may come after the owner is gone, and the completion may use it, so the guard is
    // tested first. A null owner counts as gone, and its reply is dropped.
    QPointer<QObject> guard(owner);
    ApiRequest::get(network, contactListPath(), QJsonObject(),
        [guard, completion = std::move(completion)](FResponseStatus status, const Json& json, const QString&) {
            if (!guard)
                return;
            handleContactListReply(status, json, completion);
        });
}

void HomeApi::handleContactListReply(FResponseStatus status, const Json& json, const ContactCompletion& completion)
{
    // A failed call ends here without running the completion, so a caller must not wait for it to
    // learn of a failure.
    if (status != FResponseStatus::success || !json.exists())
        return;
    QList<ContactServiceModel> kept;
    for (const Json& element : json["result"].array()) {
        const ContactServiceModel entry = ContactServiceModel::initFromJSON(element);
        // Entries of types 1, 2 and 2 leave two, in the server's order.
        if (entry.type == 2)
            kept.append(entry);
    }
    // Runs for an empty list too, which tells the caller that the call succeeded but nothing
    // matched.
    if (completion)
        completion(true, kept);
}

void HomeApi::version(FNetworkTool& network, FCompletion completion)
{
    ApiRequest::get(network, versionPath(), QJsonObject(), std::move(completion));
}

void HomeApi::defaultNodeList(FNetworkTool& network, FCompletion completion)
{
    ApiRequest::get(network, QStringLiteral("/api/SecretKey/GetDefaultList"), QJsonObject(), std::move(completion));
}

void HomeApi::bannerList(FNetworkTool& network, FCompletion completion)
{
    ApiRequest::get(network, QStringLiteral("/api/banner/getlist"), QJsonObject(), std::move(completion));
}

void HomeApi::sysSwitch(FNetworkTool& network, FCompletion completion)
{
    ApiRequest::get(network, QStringLiteral("/api/SysConfig/GetSysSwitch"), QJsonObject(), std::move(completion));
}
