#pragma once

#include "speech/spx/SpeechConfig.h"

#include <QStringList>

namespace spx {

// A speech configuration for recognition with translation: the target
// languages key the translations of every result.
class SpeechTranslationConfig : public SpeechConfig {
public:
    static std::shared_ptr<SpeechTranslationConfig> fromAuthorizationToken(
        const QString& token, const QString& region, Error* error = nullptr);
    static std::shared_ptr<SpeechTranslationConfig> fromSubscription(
        const QString& key, const QString& region, Error* error = nullptr);

    void addTargetLanguage(const QString& language);
    QStringList targetLanguages() const;

private:
    SpeechTranslationConfig() = default;
    mutable QMutex m_targetsMutex;
    QStringList m_targets;
};

}
