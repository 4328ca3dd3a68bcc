#include "network/api/SpeechTokenApi.h"

#include "network/api/ApiRequest.h"

#include <QJsonObject>

void SpeechTokenApi::serviceToken(FCompletion completion)
{
    ApiRequest::get(QStringLiteral("/api/SecretKey/GetToken"), QJsonObject(), std::move(completion));
}

void SpeechTokenApi::operatorToken(FCompletion completion)
{
    ApiRequest::get(QStringLiteral("/api/Member/GetORVToken"), QJsonObject(), std::move(completion));
}
