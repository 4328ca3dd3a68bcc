#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

// One parsed HTTP/1.1 request.
struct HttpRequest {
    QByteArray method; // upper case, e.g. "GET"
    QString path; // decoded path without the query
    QUrlQuery query; // the raw query of the target
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray& name) const;
    // The token of an "Authorization: Bearer <token>" header; empty when none.
    QString bearerToken() const;
    bool hasBearer() const;
    // Query items and, for a JSON object body, its members (the body wins).
    QJsonObject params() const;
    // One parameter as text: strings as they are, integral numbers without a
    // fraction, Booleans as "true"/"false"; empty when absent.
    QString param(const QString& name) const;
    bool hasParam(const QString& name) const;
};
