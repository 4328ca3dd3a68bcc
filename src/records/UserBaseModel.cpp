#include "records/UserBaseModel.h"

#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "records/PersistKeys.h"
#include "records/RecordCoder.h"

UserBaseModel UserBaseModel::initFromJSON(const Json& json)
{
    return RecordCoder::decodeReply<UserBaseModel>(json);
}

std::optional<UserBaseModel> UserBaseModel::fromJson(const QJsonValue& value)
{
    return RecordCoder::decode<UserBaseModel>(value);
}

QJsonValue UserBaseModel::toJson() const
{
    return RecordCoder::encode(*this);
}

std::optional<UserBaseModel> UserBaseModel::stored()
{
    return Defaults::instance().record<UserBaseModel>(PersistKeys::userInfo);
}

void UserBaseModel::store(const std::optional<UserBaseModel>& user)
{
    Defaults::instance().setRecord(PersistKeys::userInfo, user);
}
