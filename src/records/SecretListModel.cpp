/*
 * Leaves JSON conversion in both directions to RecordCoder and decrypts the key anew on each call,
 * so the record itself holds just the encrypted text.
 */
#include "records/SecretListModel.h"

#include "platform/core/AESCode.h"
#include "platform/core/Json.h"
#include "records/RecordCoder.h"

QString SecretListModel::key(const Endpoints& endpoints) const
{
    // A node without a key gives an empty string without reaching AESCode.
    return encryptedKey.isEmpty() ? QString() : AESCode::decrypt(encryptedKey, endpoints);
}

SecretListModel SecretListModel::initFromJSON(const Json& json)
{
    return RecordCoder::decodeReply<SecretListModel>(json);
}

std::optional<SecretListModel> SecretListModel::fromJson(const QJsonValue& value)
{
    return RecordCoder::decode<SecretListModel>(value);
}

QJsonValue SecretListModel::toJson() const
{
    return RecordCoder::encode(*this);
}
