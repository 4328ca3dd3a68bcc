#pragma once

#include "network/FResponseStatus.h"

#include <QObject>
#include <functional>

class FNetworkTool;
class Json;
class UserSession;

// Fetches the signed-in user's record and keeps it in the session.
namespace UserRecordRefresh {

// The completion gets true when a record was stored, false when the call
// failed or the reply held no user object (the stored record then stays).
// Nothing is called once the owner is gone.
void refresh(FNetworkTool& network, UserSession& users, QObject* owner, std::function<void(bool)> completion);

// Stores the record of a reply, then calls the completion as above.
void handleReply(
    UserSession& users, FResponseStatus status, const Json& json, const std::function<void(bool)>& completion);

}
