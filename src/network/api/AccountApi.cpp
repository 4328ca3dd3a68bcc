#include "network/api/AccountApi.h"

#include "network/api/ApiRequest.h"

void AccountApi::getNewCode(const QJsonObject& parameters, FCompletion completion)
{
    ApiRequest::get(QStringLiteral("/api/Member/GetNewCode"), parameters, std::move(completion));
}

void AccountApi::sendCode(const QJsonObject& parameters, FCompletion completion)
{
    ApiRequest::get(QStringLiteral("/api/Member/sendcode"), parameters, std::move(completion));
}

void AccountApi::sendEmail(const QJsonObject& parameters, FCompletion completion)
{
    ApiRequest::get(QStringLiteral("/api/Member/SendEmail"), parameters, std::move(completion));
}

void AccountApi::newLogin(const QJsonObject& parameters, FCompletion completion)
{
    ApiRequest::post(QStringLiteral("/api/Member/NewLogin"), parameters, std::move(completion));
}

void AccountApi::registerAccount(const QJsonObject& parameters, FCompletion completion)
{
    ApiRequest::post(QStringLiteral("/api/Member/Regiest"), parameters, std::move(completion));
}

void AccountApi::registerMobile(const QJsonObject& parameters, FCompletion completion)
{
    ApiRequest::post(QStringLiteral("/api/Member/MobileRegiest"), parameters, std::move(completion));
}

void AccountApi::forgetPassword(const QJsonObject& parameters, FCompletion completion)
{
    ApiRequest::post(QStringLiteral("/api/Member/forgetpassword"), parameters, std::move(completion));
}

void AccountApi::userInfo(FCompletion completion)
{
    ApiRequest::get(QStringLiteral("/api/Member/getuserinfo"), QJsonObject(), std::move(completion));
}

void AccountApi::bindInvitationCode(const QString& code, FCompletion completion)
{
    ApiRequest::get(QStringLiteral("/api/InvitationCode/UserCode"), QJsonObject { { QStringLiteral("code"), code } },
        std::move(completion));
}

void AccountApi::deleteAccount(FCompletion completion)
{
    ApiRequest::get(QStringLiteral("/api/member/offuser"), QJsonObject(), std::move(completion));
}
