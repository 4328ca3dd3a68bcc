/*
 * Holds the credentials, region, languages and voice of a speech session, and builds the header
 * that authenticates it. Both factories pass through fill, which either rejects the input or
 * stores all three credentials fields. A null key means that the configuration runs on a token,
 * and setAuthorizationToken and authenticationHeader choose by that same test. The accessors lock
 * m_mutex and return copies, so one object can be used from several threads.
 */
#include "speech/spx/SpeechConfig.h"

#include <QMutexLocker>

namespace spx {

// Checks before it writes, so a refused configuration keeps its old fields. The first problem
// found is the one reported: with both token and region empty, the message names the token.
bool SpeechConfig::fill(
    SpeechConfig& config, const QString& token, const QString& key, const QString& region, Error* error)
{
    QString problem;
    if (token.isEmpty() && key.isEmpty())
        problem = key.isNull() ? QStringLiteral("the authorization token is empty")
                               : QStringLiteral("the subscription key is empty");
    else if (region.isEmpty())
        problem = QStringLiteral("the region is empty");
    if (!problem.isEmpty()) {
        // Callers may pass no error object; the false return alone then tells of the failure.
        if (error)
            error->message = problem;
        return false;
    }
    // Written without the lock, since the factories call this before anyone else holds the object.
    config.m_token = token;
    config.m_key = key;
    config.m_region = region;
    return true;
}

std::shared_ptr<SpeechConfig> SpeechConfig::fromAuthorizationToken(
    const QString& token, const QString& region, Error* error)
{
    // The constructor is protected, so std::make_shared could not reach it.
    std::shared_ptr<SpeechConfig> config(new SpeechConfig);
    if (!fill(*config, token, QString(), region, error))
        return nullptr;
    return config;
}

std::shared_ptr<SpeechConfig> SpeechConfig::fromSubscription(const QString& key, const QString& region, Error* error)
{
    std::shared_ptr<SpeechConfig> config(new SpeechConfig);
    // A null key is replaced because fill and the later isNull tests would take it for a token
    // configuration.
    if (!fill(*config, QString(), key.isNull() ? QStringLiteral("") : key, region, error))
        return nullptr;
    return config;
}

void SpeechConfig::setSpeechRecognitionLanguage(const std::optional<QString>& language)
{
    QMutexLocker lock(&m_mutex);
    m_recognitionLanguage = language;
}

std::optional<QString> SpeechConfig::speechRecognitionLanguage() const
{
    QMutexLocker lock(&m_mutex);
    return m_recognitionLanguage;
}

void SpeechConfig::setSpeechSynthesisVoiceName(const QString& voice)
{
    QMutexLocker lock(&m_mutex);
    m_voiceName = voice;
}

QString SpeechConfig::speechSynthesisVoiceName() const
{
    QMutexLocker lock(&m_mutex);
    return m_voiceName;
}

void SpeechConfig::setSpeechSynthesisLanguage(const QString& language)
{
    QMutexLocker lock(&m_mutex);
    m_synthesisLanguage = language;
}

QString SpeechConfig::speechSynthesisLanguage() const
{
    QMutexLocker lock(&m_mutex);
    return m_synthesisLanguage;
}

void SpeechConfig::setSpeechSynthesisOutputFormat(int format)
{
    QMutexLocker lock(&m_mutex);
    m_outputFormat = format;
}

int SpeechConfig::speechSynthesisOutputFormat() const
{
    QMutexLocker lock(&m_mutex);
    return m_outputFormat;
}

void SpeechConfig::setAuthorizationToken(const QString& token)
{
    QMutexLocker lock(&m_mutex);
    // A configuration made from a key ignores new tokens and keeps authenticating with the key.
    if (m_key.isNull())
        m_token = token;
}

QString SpeechConfig::authorizationToken() const
{
    QMutexLocker lock(&m_mutex);
    return m_token;
}

QString SpeechConfig::subscriptionKey() const
{
    QMutexLocker lock(&m_mutex);
    return m_key;
}

QString SpeechConfig::region() const
{
    QMutexLocker lock(&m_mutex);
    return m_region;
}

void SpeechConfig::setEndpoint(const QString& urlTemplate)
{
    QMutexLocker lock(&m_mutex);
    m_endpoint = urlTemplate;
}

QString SpeechConfig::endpoint() const
{
    QMutexLocker lock(&m_mutex);
    return m_endpoint;
}

QPair<QByteArray, QByteArray> SpeechConfig::authenticationHeader() const
{
    QMutexLocker lock(&m_mutex);
    if (!m_key.isNull())
        return { QByteArrayLiteral("Ocp-Apim-Subscription-Key"), m_key.toUtf8() };
    return { QByteArrayLiteral("Authorization"), "Bearer " + m_token.toUtf8() };
}

}
