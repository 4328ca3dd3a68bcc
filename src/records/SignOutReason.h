#pragma once

#include <QString>

// Why a signed-in session ended.
enum class SignOutReason {
    userChoice = 0, // 退出登录 in the home window's menu
    accountDeleted = 1, // the account was deleted from the home window
    rejected = 2, // the account server answered 401
    signedInElsewhere = 3, // the server said "其他设备登录"
    noStoredToken = 4, // at start-up a user is stored but the keyring answered that it holds no token
};

inline QString signOutReasonName(SignOutReason reason)
{
    switch (reason) {
    case SignOutReason::userChoice:
        return QStringLiteral("user choice");
    case SignOutReason::accountDeleted:
        return QStringLiteral("account deleted");
    case SignOutReason::rejected:
        return QStringLiteral("rejected by the server");
    case SignOutReason::signedInElsewhere:
        return QStringLiteral("signed in elsewhere");
    case SignOutReason::noStoredToken:
        return QStringLiteral("no stored token");
    }
    return QString();
}

// A sign-out the server forced (the sign-in screen has a grey background
// after one).
inline bool isForcedSignOut(SignOutReason reason)
{
    return reason == SignOutReason::rejected || reason == SignOutReason::signedInElsewhere;
}
