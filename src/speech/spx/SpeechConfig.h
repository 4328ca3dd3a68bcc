#pragma once

#include "speech/spx/SpxTypes.h"

#include <QMutex>
#include <QString>
#include <memory>
#include <optional>

namespace spx {

// How to reach the speech service: an authorization token or a subscription
// key, the service region, and the languages and voice of a session. The
// service address is the endpoint template its builder sets (setEndpoint),
// "{region}" and the language placeholders filled in when a recogniser or
// synthesiser is made.
class SpeechConfig {
public:
    virtual ~SpeechConfig() = default;

    // An empty token, key or region gives no configuration and an error.
    static std::shared_ptr<SpeechConfig> fromAuthorizationToken(
        const QString& token, const QString& region, Error* error = nullptr);
    static std::shared_ptr<SpeechConfig> fromSubscription(
        const QString& key, const QString& region, Error* error = nullptr);

    void setSpeechRecognitionLanguage(const std::optional<QString>& language);
    std::optional<QString> speechRecognitionLanguage() const;
    void setSpeechSynthesisVoiceName(const QString& voice);
    QString speechSynthesisVoiceName() const;
    void setSpeechSynthesisLanguage(const QString& language);
    QString speechSynthesisLanguage() const;
    void setSpeechSynthesisOutputFormat(int format);
    int speechSynthesisOutputFormat() const;

    void setAuthorizationToken(const QString& token);
    QString authorizationToken() const;
    QString subscriptionKey() const;
    QString region() const;

    void setEndpoint(const QString& urlTemplate);
    QString endpoint() const;

    // The handshake header that authenticates: "Authorization: Bearer <token>"
    // or the subscription-key header.
    QPair<QByteArray, QByteArray> authenticationHeader() const;

protected:
    SpeechConfig() = default;
    static bool fill(
        SpeechConfig& config, const QString& token, const QString& key, const QString& region, Error* error);

private:
    mutable QMutex m_mutex;
    QString m_token;
    QString m_key;
    QString m_region;
    QString m_endpoint;
    std::optional<QString> m_recognitionLanguage;
    QString m_voiceName;
    QString m_synthesisLanguage;
    int m_outputFormat = int(SpeechSynthesisOutputFormat::Raw16Khz16BitMonoPcm);
};

}
