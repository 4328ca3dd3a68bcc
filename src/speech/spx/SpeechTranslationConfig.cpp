/*
 * Adds a guarded list of target languages to the speech configuration. Both factories leave the
 * credentials and region to fill and return null when it fails.
 */
#include "speech/spx/SpeechTranslationConfig.h"

#include <QMutexLocker>

namespace spx {

std::shared_ptr<SpeechTranslationConfig> SpeechTranslationConfig::fromAuthorizationToken(
    const QString& token, const QString& region, Error* error)
{
    std::shared_ptr<SpeechTranslationConfig> config(new SpeechTranslationConfig);
    if (!fill(*config, token, QString(), region, error))
        return nullptr;
    return config;
}

std::shared_ptr<SpeechTranslationConfig> SpeechTranslationConfig::fromSubscription(
    const QString& key, const QString& region, Error* error)
{
    std::shared_ptr<SpeechTranslationConfig> config(new SpeechTranslationConfig);
    if (!fill(*config, QString(), key.isNull() ? QStringLiteral("") : key, region, error))
        return nullptr;
    return config;
}

void SpeechTranslationConfig::addTargetLanguage(const QString& language)
{
    QMutexLocker lock(&m_targetsMutex);
    // Order of adding is kept. The comparison is case-sensitive, so "fr" and "FR" would both be
    // listed.
    if (!language.isEmpty() && !m_targets.contains(language))
        m_targets.append(language);
}

QStringList SpeechTranslationConfig::targetLanguages() const
{
    // The caller gets its own copy, which later additions do not change.
    QMutexLocker lock(&m_targetsMutex);
    return m_targets;
}

}
