/*
 * Ties each account operation to its path and HTTP method and hands it to the client through
 * ApiRequest. Parameters are passed on unchecked and replies are not read here, so the completion
 * has to judge the status and the JSON itself.
 */
#include "network/api/AccountApi.h"

#include "network/api/ApiRequest.h"

void AccountApi::getNewCode(FNetworkTool& network, const QJsonObject& parameters, FCompletion completion)
{
    ApiRequest::get(network, QStringLiteral("/api/Member/GetNewCode"), parameters, std::move(completion));
}

void AccountApi::sendCode(FNetworkTool& network, const QJsonObject& parameters, FCompletion completion)
{
    ApiRequest::get(network, QStringLiteral("/api/Member/sendcode"), parameters, std::move(completion));
}

void AccountApi::sendEmail(FNetworkTool& network, const QJsonObject& parameters, FCompletion completion)
{
    ApiRequest::get(network, QStringLiteral("/api/Member/SendEmail"), parameters, std::move(completion));
}

// As a POST, the sign-in data travels in the body and not in the URL.
void AccountApi::newLogin(FNetworkTool& network, const QJsonObject& parameters, FCompletion completion)
{
    ApiRequest::post(network, QStringLiteral("/api/Member/NewLogin"), parameters, std::move(completion));
}

// The path must keep this spelling, since it is what the request asks the server for.
void AccountApi::registerAccount(FNetworkTool& network, const QJsonObject& parameters, FCompletion completion)
{
    ApiRequest::post(network, QStringLiteral("/api/Member/Regiest"), parameters, std::move(completion));
}

void AccountApi::registerMobile(FNetworkTool& network, const QJsonObject& parameters, FCompletion completion)
{
    ApiRequest::post(network, QStringLiteral("/api/Member/MobileRegiest"), parameters, std::move(completion));
}

void AccountApi::forgetPassword(FNetworkTool& network, const QJsonObject& parameters, FCompletion completion)
{
    ApiRequest::post(network, QStringLiteral("/api/Member/forgetpassword"), parameters, std::move(completion));
}

// Without parameters, only the session's token that the client adds tells the server whose record
// is meant.
void AccountApi::userInfo(FNetworkTool& network, FCompletion completion)
{
    ApiRequest::get(network, QStringLiteral("/api/Member/getuserinfo"), QJsonObject(), std::move(completion));
}

void AccountApi::bindInvitationCode(FNetworkTool& network, const QString& code, FCompletion completion)
{
    ApiRequest::get(network, QStringLiteral("/api/InvitationCode/UserCode"),
        QJsonObject { { QStringLiteral("code"), code } }, std::move(completion));
}

// Nothing is asked before sending, so any confirmation by the user must come before this call. The
// account is again known only by the token.
void AccountApi::deleteAccount(FNetworkTool& network, FCompletion completion)
{
    ApiRequest::get(network, QStringLiteral("/api/member/offuser"), QJsonObject(), std::move(completion));
}
