#pragma once

#include "speech/TokenHttpRequest.h"

#include <QString>

// A short-lived access token of the speech gateway. The access-key id and
// secret of the last construction serve every instance of the process.
class AccessToken {
public:
    AccessToken(const QString& accessKeyId, const QString& accessSecret);

    // Asks the token service for a token (requestToken).
    void apply();
    void requestToken();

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
