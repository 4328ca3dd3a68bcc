#include "records/SecretListModel.h"

#include "platform/core/AESCode.h"
#include "platform/core/Json.h"
#include "platform/core/StrictObject.h"

#include <QJsonObject>

SecretListModel SecretListModel::initFromJSON(const Json& json)
{
    SecretListModel m;
    m.area = json["area"].string();
    m.enName = json["enName"].string();
    m.isHeight = json["isHeight"].toInt();
    m.name = json["name"].string();
    m.platform = json["platform"].toInt();
    m.target = json["target"].toInt();
    m.local = json["local"].toInt();
    m.encryptedKey = json["key"].string();
    m.key = m.encryptedKey.isEmpty() ? QString() : AESCode::decrypt(m.encryptedKey);
    return m;
}

std::optional<SecretListModel> SecretListModel::fromJson(const QJsonValue& value)
{
    StrictObject o(value);
    SecretListModel m;
    m.area = o.text(QStringLiteral("area"));
    m.enName = o.text(QStringLiteral("enName"));
    m.isHeight = o.integer(QStringLiteral("isHeight"));
    m.encryptedKey = o.text(QStringLiteral("key"));
    m.name = o.text(QStringLiteral("name"));
    m.platform = o.integer(QStringLiteral("platform"));
    m.target = o.integer(QStringLiteral("target"));
    m.local = o.integer(QStringLiteral("local"));
    if (!o.ok())
        return std::nullopt;
    m.key = m.encryptedKey.isEmpty() ? QString() : AESCode::decrypt(m.encryptedKey);
    return m;
}

QJsonValue SecretListModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("area"), area},
        {QStringLiteral("enName"), enName},
        {QStringLiteral("isHeight"), isHeight},
        {QStringLiteral("key"), encryptedKey},
        {QStringLiteral("name"), name},
        {QStringLiteral("platform"), platform},
        {QStringLiteral("target"), target},
        {QStringLiteral("local"), local},
    };
}
