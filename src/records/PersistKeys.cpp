#include "records/PersistKeys.h"

#include "records/UserBaseModel.h"

namespace PersistKeys {
QString perUserKey(const QString& base)
{
    const std::optional<UserBaseModel> user = UserBaseModel::stored();
    return user ? base + user->userId : base;
}
}
