/*
 * Creates recognizers that also translate: create checks its inputs and builds the service address
 * from region, spoken language and target languages.
 */
#include "speech/spx/TranslationRecognizer.h"

#include "speech/spx/ServiceUrl.h"

namespace spx {

std::shared_ptr<TranslationRecognizer> TranslationRecognizer::create(
    const std::shared_ptr<SpeechTranslationConfig>& config, const std::shared_ptr<AudioConfig>& audio, Error* error)
{
    if (!config || !audio || !audio->stream()) {
        if (error)
            error->message = config ? QStringLiteral("no audio input") : QStringLiteral("no translation configuration");
        return nullptr;
    }
    // Targets are read once for this address, so add them to the configuration before calling
    // create. They are joined in the order added: "de" and "fr" give "de,fr".
    const QString urlTemplate = config->endpoint();
    const QUrl url = ServiceUrl::fill(urlTemplate,
        { { QStringLiteral("region"), config->region() },
            { QStringLiteral("from"), config->speechRecognitionLanguage().value_or(ServiceUrl::defaultLanguage()) },
            { QStringLiteral("to"), config->targetLanguages().join(QLatin1Char(',')) } });
    return std::shared_ptr<TranslationRecognizer>(new TranslationRecognizer(true, config, audio, url));
}

QString TranslationRecognizer::description() const
{
    return QStringLiteral("TranslationRecognizer(%1)").arg(quintptr(this), 0, 16);
}

}
