#include "records/SecretListModel.h"

#include "platform/core/AESCode.h"
#include "platform/core/Json.h"
#include "records/RecordCoder.h"

namespace {
// The service key from its stored or sent form; "" when there is none.
QString decryptedKey(const QString& encryptedKey)
{
    return encryptedKey.isEmpty() ? QString() : AESCode::decrypt(encryptedKey);
}
}

SecretListModel SecretListModel::initFromJSON(const Json& json)
{
    SecretListModel m = RecordCoder::decodeReply<SecretListModel>(json);
    m.key = decryptedKey(m.encryptedKey);
    return m;
}

std::optional<SecretListModel> SecretListModel::fromJson(const QJsonValue& value)
{
    std::optional<SecretListModel> m = RecordCoder::decode<SecretListModel>(value);
    if (m)
        m->key = decryptedKey(m->encryptedKey);
    return m;
}

QJsonValue SecretListModel::toJson() const
{
    return RecordCoder::encode(*this);
}
