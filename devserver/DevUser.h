#pragma once

#include <QJsonObject>
#include <QString>

// One account of the development server.
struct DevUser {
    QString id;
    QString account;
    QString password;
    QString country; // dial code, e.g. "86"
    QString mobile;
    QString email;
    QString nickName;
    QString avatar; // may hold "{base}"
    QString agoraId;
    QString myStudentCode;
    QString parentStudentCode;

    static DevUser fromJson(const QJsonObject& object);
    // The user record as the user-info call returns it.
    QJsonObject toUserInfo() const;
};
