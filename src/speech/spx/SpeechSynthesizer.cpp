/*
 * Turns text into speech with one HTTP POST and plays the returned PCM. speakText holds
 * m_speakMutex from request to end of playback, so calls run one at a time, and it waits for the
 * reply in a local event loop. Stopping works through m_stopGeneration: each call remembers the
 * value it started with, stopSpeaking raises it, and the waiting and playing code treats a
 * difference as a stop. Failures come back as a Canceled result with a reason and details.
 */
#include "speech/spx/SpeechSynthesizer.h"

#include "speech/spx/ServiceUrl.h"
#include "speech/spx/SpeechMessage.h"

#include <QEventLoop>
#include <QHash>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace spx {

namespace {
    constexpr int kSampleRate = 16000;
    // Two bytes per 16-bit mono sample: 32000 bytes a second, so a play chunk is 3200 bytes or 100
    // ms.
    constexpr int kBytesPerSecond = kSampleRate * 2;
    constexpr int kPlayChunkBytes = kBytesPerSecond / 10;

    const QHash<QString, QString>& voiceTable()
    {
        static const QHash<QString, QString> table {
            { "en-US", "en-US-JennyNeural" },
            { "en-GB", "en-GB-SoniaNeural" },
            { "en-AU", "en-AU-NatashaNeural" },
            { "zh-CN", "zh-CN-XiaoxiaoNeural" },
            { "zh-TW", "zh-TW-HsiaoChenNeural" },
            { "zh-HK", "zh-HK-HiuMaanNeural" },
            { "ja-JP", "ja-JP-NanamiNeural" },
            { "ko-KR", "ko-KR-SunHiNeural" },
            { "fr-FR", "fr-FR-DeniseNeural" },
            { "de-DE", "de-DE-KatjaNeural" },
            { "es-ES", "es-ES-ElviraNeural" },
            { "it-IT", "it-IT-ElsaNeural" },
            { "pt-BR", "pt-BR-FranciscaNeural" },
            { "pt-PT", "pt-PT-RaquelNeural" },
            { "ru-RU", "ru-RU-SvetlanaNeural" },
            { "th-TH", "th-TH-PremwadeeNeural" },
            { "vi-VN", "vi-VN-HoaiMyNeural" },
            { "id-ID", "id-ID-GadisNeural" },
            { "ms-MY", "ms-MY-YasminNeural" },
            { "ar-SA", "ar-SA-ZariyahNeural" },
            { "hi-IN", "hi-IN-SwaraNeural" },
            { "tr-TR", "tr-TR-EmelNeural" },
            { "nl-NL", "nl-NL-ColetteNeural" },
            { "pl-PL", "pl-PL-AgnieszkaNeural" },
        };
        return table;
    }

    // Every early exit of speakText goes through here; the result has no id and no audio unless
    // the caller adds it.
    SpeechSynthesisResult canceled(const QString& details, CancellationReason reason = CancellationReason::Error)
    {
        SpeechSynthesisResult result;
        result.reason = ResultReason::Canceled;
        result.cancellationReason = reason;
        result.errorDetails = details;
        return result;
    }
}

SpeechSynthesizer::SpeechSynthesizer(
    std::shared_ptr<SpeechConfig> config, std::shared_ptr<AudioConfig> audio, const QUrl& url)
    : m_config(std::move(config))
    , m_audio(std::move(audio))
    , m_url(url)
{
}

std::shared_ptr<SpeechSynthesizer> SpeechSynthesizer::create(
    const std::shared_ptr<SpeechConfig>& config, const std::shared_ptr<AudioConfig>& audio, Error* error)
{
    if (!config) {
        if (error)
            error->message = QStringLiteral("no speech configuration");
        return nullptr;
    }
    // The address is not checked here; speakText reports an invalid one.
    const QString urlTemplate = config->endpoint();
    const QUrl url = ServiceUrl::fill(urlTemplate, { { QStringLiteral("region"), config->region() } });
    // The constructor is private, so make_shared could not call it. Without an audio configuration
    // the speech goes to the default speaker.
    return std::shared_ptr<SpeechSynthesizer>(
        new SpeechSynthesizer(config, audio ? audio : AudioConfig::fromDefaultSpeakerOutput(), url));
}

QByteArray SpeechSynthesizer::ssml(const QString& language, const QString& voice, const QString& text)
{
    // Escaping keeps characters such as < and & in the text from being read as markup. The three
    // values go into a single arg call because chained calls would also replace a "%2" or "%3"
    // that occurs inside an earlier value.
    return QStringLiteral("<speak version=\"1.0\" xmlns=\"http://www.w3.org/2001/10/synthesis\" xml:lang=\"%1\">"
                          "<voice name=\"%2\">%3</voice></speak>")
        .arg(language.toHtmlEscaped(), voice.toHtmlEscaped(), text.toHtmlEscaped())
        .toUtf8();
}

QString SpeechSynthesizer::defaultVoice(const QString& locale)
{
    const auto& table = voiceTable();
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (it.key().compare(locale, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    const QString language = locale.section(QLatin1Char('-'), 0, 0).toLower();
    QStringList keys = table.keys();
    // The hash has no fixed order, so the keys are sorted to make the choice repeatable: "en-NZ"
    // is not in the table and gets en-AU, the first English key, and "pt" gets pt-BR.
    keys.sort();
    for (const QString& key : keys) {
        if (!language.isEmpty() && key.section(QLatin1Char('-'), 0, 0).toLower() == language)
            return table.value(key);
    }
    return table.value(QStringLiteral("en-US"));
}

QByteArray SpeechSynthesizer::outputFormatName(int format)
{
    // kSampleRate and kBytesPerSecond describe this one format. Another format needs its own rate
    // in the duration and in play.
    switch (format) {
    case int(SpeechSynthesisOutputFormat::Raw16Khz16BitMonoPcm):
        return QByteArrayLiteral("raw-16khz-16bit-mono-pcm");
    default:
        return QByteArray();
    }
}

SpeechSynthesisResult SpeechSynthesizer::speakText(const QString& text)
{
    // A stop also ends the calls still waiting for their turn.
    const quint64 generation = m_stopGeneration.load();
    QMutexLocker serial(&m_speakMutex);
    // The generation was read before waiting for the lock, so a stop made during that wait shows
    // up here and the text is never sent.
    if (m_stopGeneration.load() != generation)
        return canceled(QStringLiteral("stopped"), CancellationReason::CancelledByUser);

    const QByteArray format = outputFormatName(m_config->speechSynthesisOutputFormat());
    if (format.isEmpty())
        return canceled(QStringLiteral("unsupported output format %1").arg(m_config->speechSynthesisOutputFormat()));
    if (!m_url.isValid() || m_url.isEmpty())
        return canceled(QStringLiteral("no valid service address"));

    QString language = m_config->speechSynthesisLanguage();
    if (language.isEmpty())
        language = ServiceUrl::defaultLanguage();
    QString voice = m_config->speechSynthesisVoiceName();
    if (voice.isEmpty())
        voice = defaultVoice(language);

    // Manager and reply belong to the calling thread, whose events the local loop below processes.
    QNetworkAccessManager manager;
    QNetworkRequest request(m_url);
    const auto [authName, authValue] = m_config->authenticationHeader();
    request.setRawHeader(authName, authValue);
    request.setRawHeader("Content-Type", "application/ssml+xml");
    request.setRawHeader("X-Microsoft-OutputFormat", format);
    request.setRawHeader("User-Agent", "corvel");
    request.setTransferTimeout(requestTimeoutMs);
    QNetworkReply* reply = manager.post(request, ssml(language, voice, text));

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer watch;
    watch.setInterval(50);
    // stopSpeaking may run on another thread and must not touch the reply, so this timer looks for
    // a stop every 50 ms on the reply's own thread. abort() emits finished, which ends the loop.
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (m_stopGeneration.load() != generation)
            reply->abort();
    });
    watch.start();
    // If the reply has already finished, its signal will not come again and the loop would never
    // quit.
    if (!reply->isFinished())
        loop.exec();
    watch.stop();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    const QNetworkReply::NetworkError networkError = reply->error();
    const QString networkText = reply->errorString();
    reply->deleteLater();

    // Checked before the status, because an aborted request would otherwise be reported as a
    // network error.
    if (m_stopGeneration.load() != generation)
        return canceled(QStringLiteral("stopped"), CancellationReason::CancelledByUser);
    // Status 0 means no HTTP response arrived, so the network error text is used. Otherwise the
    // details read like "HTTP 401", followed by up to 200 bytes of the body.
    if (status != 200) {
        QString details = status ? QStringLiteral("HTTP %1").arg(status) : networkText;
        if (!body.isEmpty())
            details += QStringLiteral(": ") + QString::fromUtf8(body.left(200));
        return canceled(details);
    }
    // A transfer can still break off after a 200 status; the partial audio is not played.
    if (networkError != QNetworkReply::NoError)
        return canceled(networkText);

    SpeechSynthesisResult result;
    result.resultId = SpeechMessage::newId();
    result.audioData = body;
    // 64000 bytes give 2.0 seconds.
    result.audioDuration = double(body.size()) / kBytesPerSecond;
    QString playError;
    if (!play(body, generation, &playError)) {
        SpeechSynthesisResult failed = canceled(playError,
            m_stopGeneration.load() != generation ? CancellationReason::CancelledByUser : CancellationReason::Error);
        // The synthesis itself succeeded, so the caller still gets the audio when playback fails
        // or is stopped.
        failed.audioData = result.audioData;
        failed.audioDuration = result.audioDuration;
        return failed;
    }
    result.reason = ResultReason::SynthesizingAudioCompleted;
    return result;
}

// Returns true when there is nothing to play or no output to play on. error must not be null,
// since a stop writes to it directly.
bool SpeechSynthesizer::play(const QByteArray& pcm, quint64 generation, QString* error)
{
    std::unique_ptr<PcmOutput> output = m_audio->makeOutput();
    if (!output || pcm.isEmpty())
        return true;
    if (!output->open(kSampleRate, 1, error))
        return false;
    // Short chunks let a stop take effect between writes. 7000 bytes go out as 3200, 3200 and 600,
    // as mid cuts the last one at the end of the data.
    for (qsizetype pos = 0; pos < pcm.size(); pos += kPlayChunkBytes) {
        if (m_stopGeneration.load() != generation) {
            output->flush();
            output->close();
            *error = QStringLiteral("stopped");
            return false;
        }
        if (!output->write(pcm.mid(pos, kPlayChunkBytes), error)) {
            output->close();
            return false;
        }
    }
    const bool drained = output->drain(error);
    output->close();
    return drained;
}

bool SpeechSynthesizer::stopSpeaking(Error*)
{
    // Takes no lock: speakText holds m_speakMutex until playback ends, so waiting for it would
    // defeat the stop. Calls that start later read the new value and run normally.
    ++m_stopGeneration;
    return true;
}

}
