/*
 * Creates recognizers for a single spoken language: create checks its inputs, builds the service
 * address from the configuration and passes both on to the Recognizer base.
 */
#include "speech/spx/SpeechRecognizer.h"

#include "speech/spx/ServiceUrl.h"

namespace spx {

std::shared_ptr<SpeechRecognizer> SpeechRecognizer::create(
    const std::shared_ptr<SpeechConfig>& config, const std::shared_ptr<AudioConfig>& audio, Error* error)
{
    // An audio configuration without a stream counts as no input. When both arguments are missing,
    // the configuration is the one reported.
    if (!config || !audio || !audio->stream()) {
        if (error)
            error->message = config ? QStringLiteral("no audio input") : QStringLiteral("no speech configuration");
        return nullptr;
    }
    const QString urlTemplate = config->endpoint();
    // Region and language are read here, once, for the address.
    const QUrl url = ServiceUrl::fill(urlTemplate,
        { { QStringLiteral("region"), config->region() },
            { QStringLiteral("language"),
                config->speechRecognitionLanguage().value_or(ServiceUrl::defaultLanguage()) } });
    return std::shared_ptr<SpeechRecognizer>(new SpeechRecognizer(false, config, audio, url));
}

QString SpeechRecognizer::description() const
{
    return QStringLiteral("SpeechRecognizer(%1)").arg(quintptr(this), 0, 16);
}

}
