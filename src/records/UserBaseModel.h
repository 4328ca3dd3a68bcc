#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

class Json;

// The signed-in user as the account server describes that user. A record
// stored under "userInfo" is the only sign of being signed in.
struct UserBaseModel {
    QString account;
    QString agoraId;
    QString avatarAddress;
    bool hasPassword = false;
    QString userId;
    QString mobile;
    QString myStudentCode;
    QString nickName;
    QString parentStudentCode;

    // From the "result" object of the user-info reply; never fails.
    static UserBaseModel initFromJSON(const Json& json);

    // Stored form (strict: all nine keys required).
    static std::optional<UserBaseModel> fromJson(const QJsonValue& value);
    QJsonValue toJson() const;

    // The record under "userInfo", or none.
    static std::optional<UserBaseModel> stored();
    static void store(const std::optional<UserBaseModel>& user);

    bool operator==(const UserBaseModel&) const = default;
};
