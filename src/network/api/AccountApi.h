#pragma once

#include "network/FNetworkTool.h"

#include <QJsonObject>
#include <QString>

// The account calls of the account server: picture and message codes,
// sign-in, registration, password reset, the user record, invitation-code
// binding and account deletion. Each call's method and path are spelt here
// only; the completion is the REST client's and runs once, on the GUI thread.
class AccountApi {
public:
    // GET a picture code for "num" (the sign-in screen's number) or a fresh one.
    static void getNewCode(FNetworkTool& network, const QJsonObject& parameters, FCompletion completion);
    // GET a text-message code for "mobile" (with "countryCode").
    static void sendCode(FNetworkTool& network, const QJsonObject& parameters, FCompletion completion);
    // GET a mail code for "email".
    static void sendEmail(FNetworkTool& network, const QJsonObject& parameters, FCompletion completion);
    // POST a sign-in; "result"."token" on success.
    static void newLogin(FNetworkTool& network, const QJsonObject& parameters, FCompletion completion);
    // POST a registration by account and password, or by mobile number.
    static void registerAccount(FNetworkTool& network, const QJsonObject& parameters, FCompletion completion);
    static void registerMobile(FNetworkTool& network, const QJsonObject& parameters, FCompletion completion);
    // POST a new password with the code sent.
    static void forgetPassword(FNetworkTool& network, const QJsonObject& parameters, FCompletion completion);
    // GET the signed-in user's record.
    static void userInfo(FNetworkTool& network, FCompletion completion);
    // GET: binds the signed-in user to an invitation (study card) code.
    static void bindInvitationCode(FNetworkTool& network, const QString& code, FCompletion completion);
    // GET: deletes the signed-in user's account.
    static void deleteAccount(FNetworkTool& network, FCompletion completion);
};
