/*
 * Packs the gateway's connection parameters and fetches the two that need the network, a token and
 * an IPv4 address. getTicket builds on generateToken, which drives an AccessToken, and
 * getAuthTicket builds on gatewayUrl. The network calls return at once and hand their result to
 * done later.
 */
#include "speech/cloud/standalone/NuiSdkUtils.h"

#include "platform/core/Log.h"
#include "platform/core/Queue.h"
#include "speech/cloud/standalone/AccessToken.h"

#include <QDir>
#include <QHostInfo>
#include <QStandardPaths>
#include <memory>

QString NuiSdkUtils::dirDoc()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString NuiSdkUtils::createDir()
{
    // mkpath accepts a folder that already exists, so this can be called repeatedly; the path is
    // returned whatever mkpath reports.
    const QString path = dirDoc() + QStringLiteral("/voices");
    QDir().mkpath(path);
    return path;
}

void NuiSdkUtils::generateToken(const QString& gatewayHost, const QString& accessKeyId, const QString& accessSecret,
    QObject* context, std::function<void(const QString& token)> done)
{
    // The token object lives until its reply was read.
    auto token = std::make_shared<AccessToken>(accessKeyId, accessSecret, gatewayHost);
    // The reply is read into the object through a bare this, which the captured pointer keeps
    // valid; it is released together with the callback.
    token->apply(context, [token, done = std::move(done)] {
        Log::line(QStringLiteral("token expire time: ") + QString::number(token->expireTime()));
        if (done)
            done(token->token());
    });
}

void NuiSdkUtils::getTicket(const QString& gatewayHost, const QVariantMap& dictionary, QObject* context,
    std::function<void(const QVariantMap& dictionary)> done)
{
    generateToken(
        gatewayHost, QString(), QString(), context, [dictionary, done = std::move(done)](const QString& token) {
            // Entries of the caller's dictionary with the same names are replaced on success and
            // kept when no token came.
            QVariantMap ticket = dictionary;
            if (token.isEmpty()) {
                Log::line(QStringLiteral("generate token failed"));
            } else {
                ticket.insert(QStringLiteral("app_key"), QString());
                ticket.insert(QStringLiteral("token"), token);
            }
            if (done)
                done(ticket);
        });
}

void NuiSdkUtils::getAuthTicket(const QString& gatewayHost, QVariantMap& dictionary)
{
    dictionary.insert(QStringLiteral("url"), gatewayUrl(gatewayHost));
    for (const char* key : { "app_key", "ak_id", "ak_secret", "sdk_code" })
        dictionary.insert(QString::fromLatin1(key), QString());
}

QString NuiSdkUtils::gatewayUrl(const QString& gatewayHost)
{
    return QStringLiteral("wss://") + gatewayHost + QStringLiteral(":443/ws/v1");
}

void NuiSdkUtils::getDirectIp(
    const QString& gatewayHost, QObject* context, std::function<void(std::optional<QString> address)> done)
{
    // The empty host and both lookup outcomes end here, so each failure is logged and delivered in
    // the same way.
    auto finish = [deliver = Queue::completion(context, std::move(done))](const std::optional<QString>& address) {
        if (!address)
            Log::line(QStringLiteral("demo get host failed!"));
        deliver(address);
    };
    const QString host = gatewayHost;
    if (host.isEmpty()) {
        finish(std::nullopt);
        return;
    }
    // The lookup runs on Qt's resolver threads; the answer comes back here.
    auto* receiver = new QObject();
    QHostInfo::lookupHost(host, receiver, [receiver, finish](const QHostInfo& info) {
        // Deferred, because this callback is still running on the receiver's behalf.
        receiver->deleteLater();
        for (const QHostAddress& address : info.addresses()) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol) {
                finish(address.toString());
                return;
            }
        }
        finish(std::nullopt);
    });
}
