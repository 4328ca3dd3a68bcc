/*
 * Gives handlers their headers, bearer token and parameters. params() merges the query and a JSON
 * body into one object, which param() and hasParam() build anew on each call.
 */
#include "HttpRequest.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>

QByteArray HttpRequest::header(const QByteArray& name) const
{
    return headers.value(name.toLower());
}

bool HttpRequest::hasBearer() const
{
    return header("authorization").trimmed().startsWith("Bearer");
}

QString HttpRequest::bearerToken() const
{
    const QByteArray value = header("authorization").trimmed();
    if (!value.startsWith("Bearer"))
        return QString();
    // "Bearer abc" gives "abc"; a bare "Bearer" gives an empty token although hasBearer() is true.
    return QString::fromUtf8(value.mid(6).trimmed());
}

QJsonObject HttpRequest::params() const
{
    QJsonObject out;
    const auto items = query.queryItems(QUrl::FullyDecoded);
    for (const auto& item : items)
        out.insert(item.first, item.second);
    // The body goes in after the query and wins: "?id=1" with {"id":2} gives 2. A body that is not
    // a JSON object adds nothing.
    if (!body.isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        if (doc.isObject()) {
            const QJsonObject obj = doc.object();
            for (auto it = obj.begin(); it != obj.end(); ++it)
                out.insert(it.key(), it.value());
        }
    }
    return out;
}

static QString textOf(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Below this bound a double holds whole numbers exactly, so 42 becomes "42" without loss.
        if (std::floor(d) == d && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null, arrays, objects and missing names become empty text; hasParam() tells a missing name
    // from an empty value.
    default:
        return QString();
    }
}

QString HttpRequest::param(const QString& name) const
{
    return textOf(params().value(name));
}

bool HttpRequest::hasParam(const QString& name) const
{
    return params().contains(name);
}
