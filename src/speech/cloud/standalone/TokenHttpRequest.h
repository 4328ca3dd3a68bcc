// Not opened by the program: kept for the signed token request of the unstarted speech gateway client; only tests use
// it.
#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QObject;

// The signed request for a short-lived access token of the speech gateway's
// token service: an empty POST whose "Authorization" carries an HMAC-SHA1
// signature of the method, the fixed headers, the date and the resource path.
// The request never blocks its caller: the reply comes to a completion on
// the calling thread's event loop.
class TokenHttpRequest {
public:
    // The reply body, or none when no reply came (no gateway, no connection,
    // time-out).
    using Completion = std::function<void(std::optional<QString> body)>;

    static constexpr const char* kResourcePath = "/pop/2018-05-18/tokens";
    static constexpr const char* kContentType = "application/octet-stream;charset=utf-8";
    static constexpr const char* kAccept = "application/json";
    // Base64 MD5 digest of the empty body.
    static constexpr const char* kContentMd5 = "1B2M2Y8AsgTpgAmY7PhCfg==";
    static constexpr int kTimeoutMs = 3000;

    // Aimed at the token service on the gateway host; no address without one.
    explicit TokenHttpRequest(const QString& gatewayHost);

    // Signs and sends the request. done runs once, later, on the context's
    // thread (the GUI thread without one; the calling thread needs a running
    // event loop); it is dropped when context (when given) is destroyed first.
    void authorize(const QString& accessKeyId, const QString& accessKeySecret, QObject* context, Completion done);
    // Sends the request with every entry of headers; done gets the body as
    // text, or none without a reply, at the latest after the time-out. The
    // request carries its own copy of the address and headers, so this
    // object may go away meanwhile.
    void httpPost(QObject* context, Completion done);

    // "EEE, dd MMM yyyy HH:mm:ss 'GMT'" in English, in GMT.
    static QString getGMTDate(const QDateTime& time = QDateTime::currentDateTimeUtc());
    // Base64 of HMAC-SHA1 over the UTF-8 text, keyed with the UTF-8 secret.
    static QString getSign(const QString& text, const QString& accessKeySecret);
    // The six lines that are signed, joined by line feeds.
    static QString stringToSign(const QString& date);

    QMap<QString, QString> headers;
    QUrl httpRequest;

    // The date of the last signed request of the process.
    static QString lastRequestDate();
};
