#include "network/api/ApiRequest.h"

namespace ApiRequest {

void get(const QString& path, const QJsonObject& parameters, FCompletion completion)
{
    FNetworkTool::shared().request(path, QStringLiteral("GET"), parameters, std::move(completion));
}

void post(const QString& path, const QJsonObject& parameters, FCompletion completion)
{
    FNetworkTool::shared().request(path, QStringLiteral("POST"), parameters, std::move(completion));
}

}
