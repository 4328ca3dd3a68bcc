/*
 * Starts the two token GETs without parameters; both replies reach the caller undecoded, so
 * decrypting or parsing them is left to it.
 */
#include "network/api/SpeechTokenApi.h"

#include "network/api/ApiRequest.h"

#include <QJsonObject>

void SpeechTokenApi::serviceToken(FNetworkTool& network, FCompletion completion)
{
    ApiRequest::get(network, QStringLiteral("/api/SecretKey/GetToken"), QJsonObject(), std::move(completion));
}

void SpeechTokenApi::operatorToken(FNetworkTool& network, FCompletion completion)
{
    ApiRequest::get(network, QStringLiteral("/api/Member/GetORVToken"), QJsonObject(), std::move(completion));
}
