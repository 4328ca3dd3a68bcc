/*
 * Gathers what a speech SDK needs to reach the gateway: a token, connection parameters, an address
 * and a folder for voices. The dictionary methods write into the caller's map and leave its other
 * keys alone. Nothing is cached, so each call asks the token service or the resolver again.
 */
#include "speech/NuiSdkUtils.h"

#include "speech/AccessToken.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Log.h"

#include <QDir>
#include <QHostInfo>
#include <QStandardPaths>

QString NuiSdkUtils::dirDoc()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString NuiSdkUtils::createDir()
{
    const QString path = dirDoc() + QStringLiteral("/voices");
    // mkpath also creates missing parents and accepts an existing folder, so repeated calls do no
    // harm.
    QDir().mkpath(path);
    return path;
}

QString NuiSdkUtils::generateToken(const QString& accessKeyId, const QString& accessSecret)
{
    AccessToken token(accessKeyId, accessSecret);
    // The request has to come first; the expiry and the token read below are its results.
    token.apply();
    Log::line(QStringLiteral("token expire time: ") + QString::number(token.expireTime()));
    return token.token();
}

void NuiSdkUtils::getTicket(QVariantMap& dictionary)
{
    const QString token = generateToken(QString(), QString());
    if (token.isEmpty()) {
        Log::line(QStringLiteral("generate token failed"));
        return;
    }
    dictionary.insert(QStringLiteral("app_key"), QString());
    dictionary.insert(QStringLiteral("token"), token);
}

void NuiSdkUtils::getAuthTicket(QVariantMap& dictionary)
{
    dictionary.insert(QStringLiteral("url"), gatewayUrl());
    for (const char* key : {"app_key", "ak_id", "ak_secret", "sdk_code"})
        dictionary.insert(QString::fromLatin1(key), QString());
}

QString NuiSdkUtils::gatewayUrl()
{
    return QStringLiteral("wss://") + Endpoints::instance().gatewayHost + QStringLiteral(":443/ws/v1");
}

std::optional<QString> NuiSdkUtils::getDirectIp()
{
    const QString host = Endpoints::instance().gatewayHost;
    if (!host.isEmpty()) {
        // This lookup blocks the calling thread until the resolver answers. An empty host skips it
        // and ends in the logged failure.
        const QHostInfo info = QHostInfo::fromName(host);
        for (const QHostAddress& address : info.addresses())
            if (address.protocol() == QAbstractSocket::IPv4Protocol)
                return address.toString();
    }
    Log::line(QStringLiteral("demo get host failed!"));
    return std::nullopt;
}
