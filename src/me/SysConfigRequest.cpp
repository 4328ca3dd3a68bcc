/*
 * Fetches one configuration group and reads the replies. Both readers take the whole reply
 * envelope and look up its "result" array themselves, so callers pass on what fetch gave them.
 */
#include "me/SysConfigRequest.h"

#include "network/FNetworkTool.h"
#include "network/api/SupportApi.h"
#include "platform/core/Json.h"

#include <QJsonObject>
#include <QPointer>

namespace SysConfigRequest {

void fetch(FNetworkTool& network, const QString& code, QObject* owner, std::function<void(const Json& reply)> onSuccess)
{
    QPointer<QObject> weak(owner);
    // onSuccess is captured by copy because the reply arrives after fetch may have returned.
    SupportApi::sysConfig(network, code, [weak, onSuccess](FResponseStatus status, const Json& json, const QString&) {
        if (!weak || status != FResponseStatus::success)
            return;
        onSuccess(json);
    });
}

QList<BusinessCooperationItemModel> entries(const Json& reply)
{
    QList<BusinessCooperationItemModel> list;
    for (const Json& element : reply["result"].array())
        list.append(BusinessCooperationItemModel::initFromJSON(element));
    return list;
}

std::optional<QString> websiteAddress(const Json& reply)
{
    const QList<Json> list = reply["result"].array();
    // first() must not be called on an empty list.
    if (list.isEmpty())
        return std::nullopt;
    return list.first()["value"].string();
}
}
