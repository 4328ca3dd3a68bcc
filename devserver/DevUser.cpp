/*
 * Converts an account between its JSON form and DevUser, and builds the reply record, which leaves
 * out the password, country and email.
 */
#include "DevUser.h"

DevUser DevUser::fromJson(const QJsonObject& o)
{
    DevUser u;
    // A numeric id becomes its decimal text, so 42 and "42" give the same id; toString() alone
    // would turn the number into an empty string.
    u.id = o.value("id").isDouble() ? QString::number(o.value("id").toInteger()) : o.value("id").toString();
    u.account = o.value("account").toString();
    u.password = o.value("password").toString();
    u.country = o.value("country").toString(QStringLiteral("86"));
    u.mobile = o.value("mobile").toString();
    u.email = o.value("email").toString();
    u.nickName = o.value("nickName").toString();
    u.avatar = o.value("avatar").toString();
    u.agoraId = o.value("agoraId").toString();
    u.myStudentCode = o.value("myStudentCode").toString();
    u.parentStudentCode = o.value("parentStudentCode").toString();
    return u;
}

QJsonObject DevUser::toUserInfo() const
{
    QJsonObject o;
    o.insert("account", account);
    o.insert("agoraId", agoraId);
    o.insert("avatar", avatar);
    // The client learns whether a password is set, not what it is.
    o.insert("hasPassword", !password.isEmpty());
    o.insert("id", id);
    o.insert("mobile", mobile);
    o.insert("myStudentCode", myStudentCode);
    o.insert("nickName", nickName);
    o.insert("parentStudentCode", parentStudentCode);
    return o;
}
