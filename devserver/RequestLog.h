#pragma once

#include "HttpRequest.h"
#include "HttpResponse.h"

#include <QJsonValue>
#include <QString>

// The console line of one request: time, method, path, query and JSON body
// with the values of secrets shown as "***", and the outcome.
class RequestLog {
public:
    static bool isSecretName(const QString& name);
    static QJsonValue masked(const QJsonValue& value);
    static QString line(const HttpRequest& request, const HttpResponse& response);
};
