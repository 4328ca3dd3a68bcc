/*
 * Keeps one access key for the whole process and trades it for a gateway token. The constructor
 * stores the key, requestToken copies it out and sends the signed request, and readReply fills the
 * token and expire time before the caller's completion runs.
 */
#include "speech/cloud/standalone/AccessToken.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"

#include <QMutex>

namespace {
struct Credentials {
    QMutex mutex;
    QString id;
    QString secret;
};
Credentials& credentials()
{
    static Credentials c;
    return c;
}
}

AccessToken::AccessToken(const QString& accessKeyId, const QString& accessSecret, const QString& gatewayHost)
    : m_httpRequest(gatewayHost)
{
    // Constructing a second object also changes the key that an earlier one signs its next request
    // with.
    Credentials& c = credentials();
    QMutexLocker lock(&c.mutex);
    c.id = accessKeyId;
    c.secret = accessSecret;
    Log::addSecret(accessSecret);
}

void AccessToken::apply(QObject* context, std::function<void()> done)
{
    requestToken(context, std::move(done));
}

void AccessToken::requestToken(QObject* context, std::function<void()> done)
{
    QString id;
    QString secret;
    {
        // The key is copied out so that the lock is released before signing and sending.
        Credentials& c = credentials();
        QMutexLocker lock(&c.mutex);
        id = c.id;
        secret = c.secret;
    }
    m_httpRequest.authorize(id, secret, context, [this, done = std::move(done)](std::optional<QString> body) {
        readReply(body);
        if (done)
            done();
    });
}

void AccessToken::readReply(const std::optional<QString>& body)
{
    // Cleared first, so that a failed or unreadable reply leaves nothing of an earlier token
    // behind.
    m_token.clear();
    m_expireTime = 0;
    if (!body)
        return;
    bool ok = false;
    const Json json = Json::parse(body->toUtf8(), &ok);
    if (!ok)
        return;
    const Json id = json[QStringLiteral("Token")][QStringLiteral("Id")];
    if (id.isString())
        m_token = id.string();
    m_expireTime = json[QStringLiteral("Token")][QStringLiteral("ExpireTime")].toInt();
    Log::addSecret(m_token);
}
