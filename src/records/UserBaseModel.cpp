/*
 * Decodes the user from a server reply or from stored JSON and keeps the record in the settings.
 */
#include "records/UserBaseModel.h"

#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "records/PersistKeys.h"
#include "records/RecordCoder.h"

UserBaseModel UserBaseModel::initFromJSON(const Json& json)
{
    // Uses the reply names from fields(): "id" fills userId and "avatar" fills avatarAddress.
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

std::optional<UserBaseModel> UserBaseModel::stored(const Defaults& defaults)
{
    return defaults.record<UserBaseModel>(PersistKeys::userInfo);
}

void UserBaseModel::store(Defaults& defaults, const std::optional<UserBaseModel>& user)
{
    // Passing none, as signOut() does, clears the record and so ends the signed-in state.
    defaults.setRecord(PersistKeys::userInfo, user);
}
