#include "records/UserBaseModel.h"

#include "records/PersistKeys.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/core/StrictObject.h"

#include <QJsonObject>

UserBaseModel UserBaseModel::initFromJSON(const Json& json)
{
    UserBaseModel m;
    m.account = json["account"].string();
    m.agoraId = json["agoraId"].string();
    m.avatarAddress = json["avatar"].string();
    m.hasPassword = json["hasPassword"].boolean();
    m.userId = json["id"].string();
    m.mobile = json["mobile"].string();
    m.myStudentCode = json["myStudentCode"].string();
    m.nickName = json["nickName"].string();
    m.parentStudentCode = json["parentStudentCode"].string();
    return m;
}

std::optional<UserBaseModel> UserBaseModel::fromJson(const QJsonValue& value)
{
    StrictObject o(value);
    UserBaseModel m;
    m.account = o.text(QStringLiteral("account"));
    m.agoraId = o.text(QStringLiteral("agoraId"));
    m.avatarAddress = o.text(QStringLiteral("avatarAddress"));
    m.hasPassword = o.flag(QStringLiteral("hasPassword"));
    m.userId = o.text(QStringLiteral("userId"));
    m.mobile = o.text(QStringLiteral("mobile"));
    m.myStudentCode = o.text(QStringLiteral("myStudentCode"));
    m.nickName = o.text(QStringLiteral("nickName"));
    m.parentStudentCode = o.text(QStringLiteral("parentStudentCode"));
    if (!o.ok())
        return std::nullopt;
    return m;
}

QJsonValue UserBaseModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("account"), account},
        {QStringLiteral("agoraId"), agoraId},
        {QStringLiteral("avatarAddress"), avatarAddress},
        {QStringLiteral("hasPassword"), hasPassword},
        {QStringLiteral("userId"), userId},
        {QStringLiteral("mobile"), mobile},
        {QStringLiteral("myStudentCode"), myStudentCode},
        {QStringLiteral("nickName"), nickName},
        {QStringLiteral("parentStudentCode"), parentStudentCode},
    };
}

std::optional<UserBaseModel> UserBaseModel::stored()
{
    return Defaults::instance().record<UserBaseModel>(PersistKeys::userInfo);
}

void UserBaseModel::store(const std::optional<UserBaseModel>& user)
{
    Defaults::instance().setRecord(PersistKeys::userInfo, user);
}
