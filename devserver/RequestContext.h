#pragma once

#include "HttpRequest.h"

#include <QJsonValue>
#include <QString>

// What a route handler gets: the request, the signed-in user (for calls
// that need one) and the address the client reached the server under.
struct RequestContext {
    const HttpRequest& request;
    QString userId;
    QString baseUrl; // "http://127.0.0.1:<port>", from the Host header

    // Replaces "{base}" in every string of a seeded value with baseUrl, so
    // seeded picture and page addresses point back at this server.
    QJsonValue expand(const QJsonValue& value) const;
};
