/*
 * Builds the URL, headers and parameters of a call from plain values, without keeping any state.
 * For a query, nested JSON is first flattened into name and value pairs, which are then
 * percent-encoded and joined; for a body, the JSON is written as it stands.
 */
#include "network/FRequestEncoding.h"

#include "platform/core/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QUrl>

namespace {
// Calls itself for nested values, with the name growing on the way down: {"a": {"b": [true, "x"]}}
// gives a[b][] = 1 and a[b][] = x. An empty object or array adds no pair, so its name does not
// appear at all.
void appendComponents(QList<QPair<QString, QString>>& out, const QString& name, const QJsonValue& value)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            appendComponents(out, name + QLatin1Char('[') + it.key() + QLatin1Char(']'), it.value());
    } else if (value.isArray()) {
        for (const QJsonValue& item : value.toArray())
            appendComponents(out, name + QStringLiteral("[]"), item);
    } else if (value.isBool()) {
        out.append({ name, value.toBool() ? QStringLiteral("1") : QStringLiteral("0") });
    } else if (value.isDouble()) {
        out.append({ name, Json::numberText(value.toDouble()) });
    } else if (value.isString()) {
        out.append({ name, value.toString() });
    } else {
        // A null still sends its name, with nothing after the equals sign.
        out.append({ name, QString() });
    }
}
}

QString FRequestEncoding::urlFor(const QString& path, const QString& baseURL)
{
    // The test is case-sensitive, and no slash is put between base and path, so one of them must
    // bring it.
    if (path.startsWith(QLatin1String("http:")) || path.startsWith(QLatin1String("https:")))
        return path;
    return baseURL + path;
}

bool FRequestEncoding::isTestServer(const QString& url, const QString& testServerURL)
{
    // Every string contains the empty one, so without the first test an empty setting would make
    // each URL a test URL.
    return !testServerURL.isEmpty() && url.contains(testServerURL);
}

FRequestEncoding::Headers FRequestEncoding::requestHeaders(const QString& version, const std::optional<QString>& token)
{
    Headers headers;
    headers.append(qMakePair(QByteArray("Version"), QByteArray(version.toUtf8())));
    // Only a missing token leaves the header out; one that is present but empty still adds it.
    if (token)
        headers.append(qMakePair(QByteArray("Authorization"), QByteArray("Bearer " + token->toUtf8())));
    headers.append(qMakePair(QByteArray("Accept"), QByteArray("application/json")));
    headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    headers.append(qMakePair(QByteArray("platform"), QByteArray("4")));
    return headers;
}

FRequestEncoding::Headers FRequestEncoding::uploadHeaders(const std::optional<QString>& token)
{
    Headers headers;
    // Uploads send this fixed version, while requestHeaders() sends the one it is given.
    headers.append(qMakePair(QByteArray("Version"), QByteArray("1.1.5")));
    if (token)
        headers.append(qMakePair(QByteArray("Authorization"), QByteArray("Bearer " + token->toUtf8())));
    headers.append(qMakePair(QByteArray("Accept"), QByteArray("application/json")));
    headers.append(qMakePair(QByteArray("platform"), QByteArray("4")));
    return headers;
}

QByteArray FRequestEncoding::queryString(const QJsonObject& parameters)
{
    QList<QPair<QString, QString>> components;
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        appendComponents(components, it.key(), it.value());
    QByteArrayList pairs;
    // Names and values are encoded before joining, so an "&" or "=" inside them cannot split a
    // pair; the brackets are encoded too, a[b] becoming a%5Bb%5D.
    for (const auto& [name, value] : components)
        pairs.append(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
    return pairs.join('&');
}

QString FRequestEncoding::withQuery(const QString& url, const QJsonObject& parameters)
{
    const QByteArray query = queryString(parameters);
    // Also covers parameters that hold nothing but empty arrays or objects, so no bare "?" is left
    // at the end.
    if (query.isEmpty())
        return url;
    // With b = 2, "/x" becomes "/x?b=2" and "/x?a=1" becomes "/x?a=1&b=2".
    const QChar separator = url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    return url + separator + QString::fromLatin1(query);
}

QByteArray FRequestEncoding::jsonBody(const QJsonObject& parameters)
{
    return QJsonDocument(parameters).toJson(QJsonDocument::Compact);
}
