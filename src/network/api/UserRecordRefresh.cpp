/*
 * Asks for the user's record, stores it in the session and then reports whether it did; refresh
 * does the asking and handleReply the storing.
 */
#include "network/api/UserRecordRefresh.h"

#include "network/api/AccountApi.h"
#include "platform/core/Json.h"
#include "records/UserBaseModel.h"
#include "records/UserSession.h"

#include <QPointer>

namespace UserRecordRefresh {

void refresh(FNetworkTool& network, UserSession& users, QObject* owner, std::function<void(bool)> completion)
{
    // The guard covers the owner only: users is captured by reference and must outlive the call.
    QPointer<QObject> guard(owner);
    AccountApi::userInfo(network,
        [&users, guard, completion = std::move(completion)](FResponseStatus status, const Json& json, const QString&) {
            if (!guard)
                return;
            handleReply(users, status, json, completion);
        });
}

void handleReply(
    UserSession& users, FResponseStatus status, const Json& json, const std::function<void(bool)>& completion)
{
    bool stored = false;
    if (status == FResponseStatus::success && json["result"].isObject()) {
        // Stored before the completion runs, so the completion already finds the new record in the
        // session.
        users.setUser(UserBaseModel::initFromJSON(json["result"]));
        stored = true;
    }
    if (completion)
        completion(stored);
}

}
