/*
 * Starts the GET of the node list without parameters and hands the reply on undecoded.
 */
#include "network/api/SettingsApi.h"

#include "network/api/ApiRequest.h"

#include <QJsonObject>

QString SettingsApi::nodeListPath()
{
    return QStringLiteral("/api/SecretKey/GetList");
}

void SettingsApi::nodeList(FNetworkTool& network, FCompletion completion)
{
    ApiRequest::get(network, nodeListPath(), QJsonObject(), std::move(completion));
}
