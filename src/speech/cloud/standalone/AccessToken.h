// Not opened by the program: kept for the speech gateway's access token of the unstarted gateway client; only tests use
// it.
#pragma once

#include "speech/cloud/standalone/TokenHttpRequest.h"

#include <QString>
#include <functional>

class QObject;

// A short-lived access token of the speech gateway. The access-key id and
// secret of the last construction serve every instance of the process.
class AccessToken {
public:
    // The token service is the one on the gateway host.
    AccessToken(const QString& accessKeyId, const QString& accessSecret, const QString& gatewayHost);

    // Asks the token service for a token (requestToken) without waiting:
    // done runs on the calling thread once the reply was read (token and
    // expireTime set, empty and 0 without one). The object must outlive the
    // request unless context (when given) goes first, which drops it.
    void apply(QObject* context, std::function<void()> done);
    void requestToken(QObject* context, std::function<void()> done);

    QString token() const { return m_token; }
    qint64 expireTime() const { return m_expireTime; }
    TokenHttpRequest& httpRequest() { return m_httpRequest; }

    // Reads "Token" → "Id" and "Token" → "ExpireTime"; a reply without them
    // gives the empty token and 0.
    void readReply(const std::optional<QString>& body);

private:
    TokenHttpRequest m_httpRequest;
    QString m_token;
    qint64 m_expireTime = 0;
};
