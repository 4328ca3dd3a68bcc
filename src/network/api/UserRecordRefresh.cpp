#include "network/api/UserRecordRefresh.h"

#include "network/api/AccountApi.h"
#include "platform/core/Json.h"
#include "records/UserBaseModel.h"
#include "records/UserSession.h"

#include <QPointer>

namespace UserRecordRefresh {

void refresh(QObject* owner, std::function<void(bool)> completion)
{
    QPointer<QObject> guard(owner);
    AccountApi::userInfo(
        [guard, completion = std::move(completion)](FResponseStatus status, const Json& json, const QString&) {
            if (!guard)
                return;
            handleReply(status, json, completion);
        });
}

void handleReply(FResponseStatus status, const Json& json, const std::function<void(bool)>& completion)
{
    bool stored = false;
    if (status == FResponseStatus::success && json["result"].isObject()) {
        UserSession::shared().setUser(UserBaseModel::initFromJSON(json["result"]));
        stored = true;
    }
    if (completion)
        completion(stored);
}

}
