/*
 * Builds per-user defaults keys: base "historys" and user id "42" give "historys42".
 */
#include "records/PersistKeys.h"

#include "records/UserBaseModel.h"

namespace PersistKeys {
QString perUserKey(const Defaults& defaults, const QString& base)
{
    const std::optional<UserBaseModel> user = UserBaseModel::stored(defaults);
    return user ? base + user->userId : base;
}
}
