#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// How a call to the account server is put on the wire: its URL, its headers
// and its parameters.
class FRequestEncoding {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // A path that starts with "http:" or "https:" is a complete URL; any
    // other path goes directly after the base URL.
    static QString urlFor(const QString& path, const QString& baseURL);

    // True when the URL is on the account server's test instance
    // (testServerURL; never when that is empty).
    static bool isTestServer(const QString& url, const QString& testServerURL);

    // The header set of a REST call: "Version", "Authorization" (only with a
    // token), "Accept", "Content-Type", "platform".
    static Headers requestHeaders(const QString& version, const std::optional<QString>& token);
    // The header set of an upload; the multipart Content-Type with its
    // boundary is added by the transport.
    static Headers uploadHeaders(const std::optional<QString>& token);

    // Form encoding of GET parameters: keys in order, arrays as name[],
    // nested objects as name[key], Booleans as 1 and 0, every character but
    // the unreserved ones percent-encoded.
    static QByteArray queryString(const QJsonObject& parameters);
    // The URL with the parameters appended to its query ("?" or "&").
    static QString withQuery(const QString& url, const QJsonObject& parameters);
    // Compact JSON body of the other methods.
    static QByteArray jsonBody(const QJsonObject& parameters);
};
