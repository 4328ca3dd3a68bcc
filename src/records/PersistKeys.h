#pragma once

#include <QString>

class Defaults;

// The keys of the user defaults.
namespace PersistKeys {
inline const QString userInfo = QStringLiteral("userInfo");
inline const QString loginToken = QStringLiteral("login_token");
inline const QString loginUser = QStringLiteral("login_user");
inline const QString loginPwd = QStringLiteral("login_pwd");
inline const QString toDayTime = QStringLiteral("toDayTime");
inline const QString screenKeyOne = QStringLiteral("screen_key_one");
inline const QString screenKeyTwo = QStringLiteral("screen_key_two");
// The remembered screen region (numbers, points from the bottom-left corner
// of its screen) and its screen (1: right of the primary screen).
inline const QString screenX = QStringLiteral("screen_x");
inline const QString screenY = QStringLiteral("screen_y");
inline const QString screenW = QStringLiteral("screen_w");
inline const QString screenH = QStringLiteral("screen_h");
inline const QString screenIndex = QStringLiteral("screen_index");
inline const QString secretList = QStringLiteral("secretList");
inline const QString systemSwitch = QStringLiteral("systemSwitch");

// The languages each tool remembers (one record each, not per user).
namespace LanguageKeys {
    inline const QString leftTcSModel = QStringLiteral("leftTcSModel"); // interpreting, type 0, source
    inline const QString rightTcSModel = QStringLiteral("rightTcSModel"); // interpreting, type 0, target
    inline const QString leftTcHModel = QStringLiteral("leftTcHModel"); // interpreting, other types, source
    inline const QString rightTcHModel = QStringLiteral("rightTcHModel"); // interpreting, other types, target
    inline const QString ejLeftModel = QStringLiteral("ejLeftModel"); // headphones, source
    inline const QString ejRightModel = QStringLiteral("ejRightModel"); // headphones, target
    inline const QString yysbyyModel = QStringLiteral("yysbyyModel"); // speech recognition
    inline const QString leftModel = QStringLiteral("leftModel"); // screen translation, source
    inline const QString rightModel = QStringLiteral("rightModel"); // screen translation, target
    inline const QString leftWdModel = QStringLiteral("leftWdModel"); // document translation, source
    inline const QString rightWdModel = QStringLiteral("rightWdModel"); // document translation, target
    inline const QString leftTpModel = QStringLiteral("leftTpModel"); // stand-alone picture screen, source
    inline const QString rightTpModel = QStringLiteral("rightTpModel"); // stand-alone picture screen, target
}

// Bases of the per-user keys.
inline const QString translateSetting = QStringLiteral("translateSetting");
inline const QString historys = QStringLiteral("historys");
inline const QString imageHistorys = QStringLiteral("imageHistorys");
inline const QString docmentHistorys = QStringLiteral("docmentHistorys");

// The base key directly followed by the stored user's id; the bare base
// while no user (or a user with an empty id) is stored. Computed at each
// call, so a key is never kept across a change of user.
QString perUserKey(const Defaults& defaults, const QString& base);
}
