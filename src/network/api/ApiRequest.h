#pragma once

#include "network/FNetworkTool.h"

#include <QJsonObject>
#include <QString>

// The two shapes of the typed clients' calls: GET with the parameters in the
// query, POST with them as a compact JSON body.
namespace ApiRequest {

void get(FNetworkTool& network, const QString& path, const QJsonObject& parameters, FCompletion completion);
void post(FNetworkTool& network, const QString& path, const QJsonObject& parameters, FCompletion completion);

}
