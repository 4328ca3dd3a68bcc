#pragma once

#include "records/RecordField.h"

#include <QJsonValue>
#include <QString>
#include <optional>
#include <tuple>

class Defaults;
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

    // Stored form (all nine keys required) and the reply's keys.
    static constexpr auto fields()
    {
        using M = UserBaseModel;
        return std::tuple {
            recordField("account", &M::account),
            recordField("agoraId", &M::agoraId),
            recordField("avatarAddress", &M::avatarAddress).inRepliesAs("avatar"),
            recordField("hasPassword", &M::hasPassword),
            recordField("userId", &M::userId).inRepliesAs("id"),
            recordField("mobile", &M::mobile),
            recordField("myStudentCode", &M::myStudentCode),
            recordField("nickName", &M::nickName),
            recordField("parentStudentCode", &M::parentStudentCode),
        };
    }

    static std::optional<UserBaseModel> fromJson(const QJsonValue& value);
    QJsonValue toJson() const;

    // The record under "userInfo", or none.
    static std::optional<UserBaseModel> stored(const Defaults& defaults);
    static void store(Defaults& defaults, const std::optional<UserBaseModel>& user);

    bool operator==(const UserBaseModel&) const = default;
};
