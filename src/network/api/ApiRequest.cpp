/*
 * Supplies the method name, by which FNetworkTool::request() decides whether the parameters go
 * into the query or the body.
 */
#include "network/api/ApiRequest.h"

namespace ApiRequest {

void get(FNetworkTool& network, const QString& path, const QJsonObject& parameters, FCompletion completion)
{
    network.request(path, QStringLiteral("GET"), parameters, std::move(completion));
}

void post(FNetworkTool& network, const QString& path, const QJsonObject& parameters, FCompletion completion)
{
    network.request(path, QStringLiteral("POST"), parameters, std::move(completion));
}

}
