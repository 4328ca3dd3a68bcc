#pragma once

#include "speech/spx/Recognizer.h"

namespace spx {

// Continuous recognition of speech in one language.
class SpeechRecognizer : public Recognizer {
public:
    // Fails without a configuration or an audio input.
    static std::shared_ptr<SpeechRecognizer> create(
        const std::shared_ptr<SpeechConfig>& config, const std::shared_ptr<AudioConfig>& audio, Error* error = nullptr);
    QString description() const override;

private:
    using Recognizer::Recognizer;
};

}
