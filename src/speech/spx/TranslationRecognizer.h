#pragma once

#include "speech/spx/Recognizer.h"
#include "speech/spx/SpeechTranslationConfig.h"

namespace spx {

// Continuous recognition of speech with its translation into the target
// languages of the configuration; each result carries the translations.
class TranslationRecognizer : public Recognizer {
public:
    static std::shared_ptr<TranslationRecognizer> create(const std::shared_ptr<SpeechTranslationConfig>& config,
        const std::shared_ptr<AudioConfig>& audio, Error* error = nullptr);
    QString description() const override;

private:
    using Recognizer::Recognizer;
};

}
