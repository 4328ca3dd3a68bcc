/*
 * Builds replies and turns them into HTTP/1.1 bytes. One group of functions wraps a result or a
 * message in the JSON envelope or puts plain bytes under a given type, and serialize writes the
 * finished reply out. The envelope readers parse the body again on each call, as no parsed form is
 * kept, so they report what the body holds at that moment.
 */
#include "HttpResponse.h"

#include <QJsonDocument>

HttpResponse HttpResponse::ok(const QJsonValue& result, const QJsonObject& extra)
{
    // The extra members go in first, so the three inserts below win over members of the same name.
    QJsonObject envelope = extra;
    envelope.insert("isSucceed", true);
    envelope.insert("message", QString());
    envelope.insert("result", result);
    HttpResponse r;
    r.body = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
    return r;
}

HttpResponse HttpResponse::fail(const QString& message, int status)
{
    QJsonObject envelope;
    envelope.insert("isSucceed", false);
    envelope.insert("message", message);
    envelope.insert("result", QJsonValue(QJsonValue::Null));
    HttpResponse r;
    r.status = status;
    r.body = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
    return r;
}

HttpResponse HttpResponse::unauthorized()
{
    return bytes("Unauthorized", "text/plain; charset=utf-8", 401);
}

HttpResponse HttpResponse::bytes(const QByteArray& data, const QByteArray& type, int status)
{
    HttpResponse r;
    r.status = status;
    r.contentType = type;
    r.body = data;
    return r;
}

bool HttpResponse::isEnvelope() const
{
    // A body that does not parse gives an empty object, so it counts as no envelope.
    return contentType.startsWith("application/json")
        && QJsonDocument::fromJson(body).object().contains(QStringLiteral("isSucceed"));
}

bool HttpResponse::envelopeSucceeded() const
{
    if (!contentType.startsWith("application/json"))
        return false;
    // toBool gives false for a missing member and for one that is not a Boolean.
    return QJsonDocument::fromJson(body).object().value("isSucceed").toBool();
}

QString HttpResponse::envelopeMessage() const
{
    if (!contentType.startsWith("application/json"))
        return QString();
    return QJsonDocument::fromJson(body).object().value("message").toString();
}

QByteArray HttpResponse::reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    // An unlisted status still gets a phrase for its status line.
    default:
        return "Status";
    }
}

QByteArray HttpResponse::serialize(bool keepAlive, bool sayConnection) const
{
    QByteArray out;
    out += "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    out += "Content-Type: " + contentType + "\r\n";
    // The body is already encoded, so its size is the byte count the client needs to find the end
    // of the reply.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Cache-Control: no-store\r\n";
    if (sayConnection)
        out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    out += body;
    return out;
}
