/*
 * Recognises and translates pushed audio with a subscription key and can speak translations aloud.
 * start() builds the whole set of session objects in locals and then puts them into the fields
 * under one lock; write() feeds the stream, and the recogniser's events come back through the
 * public closures. finish() closes the audio but leaves the objects in place for the last answers,
 * while end() takes them out of the fields and stops them on a pool thread. m_mutex guards the
 * fields and is held just long enough to copy or swap pointers; m_speakMutex lets one utterance
 * run at a time.
 */
#include "speech/cloud/WRSDKEJManager.h"

#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Log.h"
#include "platform/core/Queue.h"
#include "records/SecretNodeList.h"
#include "speech/cloud/ResultTranslation.h"

#include <QMutexLocker>

namespace {
QString orNoResult(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("(no result)") : text;
}
}

// Keeps a reference to both arguments, so they must outlive the manager. speakerOutput is called
// anew in each start() that builds a synthesiser, so a replacement takes effect from the next one.
WRSDKEJManager::WRSDKEJManager(const Endpoints& endpoints, Defaults& defaults)
    : sub(endpoints.speechKey)
    , speakerOutput([] { return spx::AudioConfig::fromDefaultSpeakerOutput(); })
    , m_endpoints(endpoints)
    , m_defaults(defaults)
{
}

// Members are destroyed in reverse order of declaration, so the fields holding the session's
// objects go before the closures that the handlers call. Keep the closures declared above them.
WRSDKEJManager::~WRSDKEJManager() = default;

// Like the getters below, hands out a shared pointer copied under the lock, so the object stays
// alive for the caller even if end() empties the field meanwhile.
std::shared_ptr<spx::SpeechSynthesizer> WRSDKEJManager::synthesizer() const
{
    QMutexLocker lock(&m_mutex);
    return m_synthesizer;
}

std::shared_ptr<spx::TranslationRecognizer> WRSDKEJManager::translation() const
{
    QMutexLocker lock(&m_mutex);
    return m_translation;
}

std::shared_ptr<spx::SpeechTranslationConfig> WRSDKEJManager::translationConfig() const
{
    QMutexLocker lock(&m_mutex);
    return m_translationConfig;
}

std::shared_ptr<spx::AudioConfig> WRSDKEJManager::audioConfig() const
{
    QMutexLocker lock(&m_mutex);
    return m_audioConfig;
}

std::shared_ptr<spx::PushAudioInputStream> WRSDKEJManager::inputStream() const
{
    QMutexLocker lock(&m_mutex);
    return m_inputStream;
}

void WRSDKEJManager::write(const QByteArray& frame)
{
    // The local pointer keeps the stream alive during the write, which runs outside the lock.
    // Without a session the frame is dropped.
    if (std::shared_ptr<spx::PushAudioInputStream> stream = inputStream())
        stream->write(frame);
}

void WRSDKEJManager::chooseKeyAndRegion()
{
    const std::optional<SecretListModel> node
        = SecretNodeList::firstWithIsHeight(SecretNodeList::stored(m_defaults), 0);
    const QString key = node ? node->key(m_endpoints) : QString();
    // Key and region change together, since a key belongs to its region. With no matching node, or
    // one with an empty key, both keep their last values.
    if (!key.isEmpty()) {
        sub = key;
        region = node->area;
    }
    Log::addSecret(sub);
}

void WRSDKEJManager::fail(const QString& why)
{
    Log::line(QStringLiteral("error ") + why + QStringLiteral(" happened"));
    // HeadphonesEngine compares this text with its refusalText() to recognise a refused start, so
    // the two must stay identical. The detailed reason goes to the log alone.
    didSelectError(QStringLiteral("初始化失败"));
}

void WRSDKEJManager::start(const std::optional<LanguageListModel>& source,
    const std::optional<LanguageListModel>& target, const QString& voiceName)
{
    chooseKeyAndRegion();
    if (sub.isEmpty()) {
        fail(QStringLiteral("no subscription key"));
        return;
    }
    // Both languages are dereferenced from here on, so this check has to stay ahead of the
    // building.
    if (!source || !target) {
        fail(QStringLiteral("no source or target language"));
        return;
    }

    spx::Error error;
    std::shared_ptr<spx::SpeechTranslationConfig> translationConfig
        = spx::SpeechTranslationConfig::fromSubscription(sub, region, &error);
    // A failure here does not return: the synthesiser is still built, and with no recogniser
    // start() ends after the fields are set.
    if (!translationConfig) {
        fail(error.message);
    } else {
        Log::line(QStringLiteral("开始翻译"));
        translationConfig->setEndpoint(m_endpoints.speechTranslationURL);
        translationConfig->setSpeechRecognitionLanguage(source->originalKey);
        // The same key goes to attachHandlers(), because the results are searched for the language
        // that was asked for here.
        translationConfig->addTargetLanguage(target->translationKey);
    }

    std::shared_ptr<spx::SpeechSynthesizer> synthesizer;
    std::shared_ptr<spx::SpeechConfig> speechConfig = spx::SpeechConfig::fromSubscription(sub, region, &error);
    if (!speechConfig) {
        fail(error.message);
    } else {
        speechConfig->setEndpoint(m_endpoints.speechSynthesisURL);
        if (!voiceName.isEmpty())
            speechConfig->setSpeechSynthesisVoiceName(voiceName);
        speechConfig->setSpeechSynthesisLanguage(target->originalKey);
        // One second of this format is 16000 samples of 2 bytes, or 32000 bytes, so an audioData
        // size of 64000 in speak()'s log stands for two seconds.
        speechConfig->setSpeechSynthesisOutputFormat(int(spx::SpeechSynthesisOutputFormat::Raw16Khz16BitMonoPcm));
        synthesizer = spx::SpeechSynthesizer::create(speechConfig, speakerOutput ? speakerOutput() : nullptr);
    }

    std::shared_ptr<spx::PushAudioInputStream> stream = spx::PushAudioInputStream::create();
    std::shared_ptr<spx::AudioConfig> audio = spx::AudioConfig::fromStreamInput(stream);
    std::shared_ptr<spx::TranslationRecognizer> recognizer
        = translationConfig ? spx::TranslationRecognizer::create(translationConfig, audio, &error) : nullptr;
    {
        // All five fields change under one lock, so another thread sees either the earlier set or
        // the whole new one, not a mixture.
        QMutexLocker lock(&m_mutex);
        m_translationConfig = translationConfig;
        m_synthesizer = synthesizer;
        m_inputStream = stream;
        m_audioConfig = audio;
        m_translation = recognizer;
    }
    if (!recognizer)
        return;
    // Attached before recognition starts, so that no early event is missed.
    attachHandlers(*recognizer, target->translationKey);
    if (!recognizer->startContinuousRecognition(&error))
        Log::line(QStringLiteral("error ") + error.message + QStringLiteral(" happened"));
}

void WRSDKEJManager::attachHandlers(spx::TranslationRecognizer& recognizer, const QString& target)
{
    // target is captured by value: these handlers go on looking for their own session's language
    // even if a later start() chooses another.
    recognizer.addRecognizingHandler([this, target](spx::Recognizer&, const spx::RecognitionEventArgs& event) {
        Log::line(QStringLiteral("微软识别原文中间结果: ") + orNoResult(event.result.text));
        // An interim result with no translations at all is logged but not passed on. One that has
        // entries, but none for the target, goes out with an empty translation.
        if (event.result.translations.isEmpty())
            return;
        didSelectItemTran(event.result.text, ResultTranslation::into(event.result, target));
    });
    recognizer.addCanceledHandler([this](spx::Recognizer& source, const spx::CanceledEventArgs& event) {
        didSelectError(QString(QLatin1String("")));
        Log::line(QStringLiteral("tran=") + source.description());
        Log::line(QStringLiteral("微软翻译取消: ") + orNoResult(event.errorDetails));
        // A cancellation can also just mark the end of the audio. Only an error goes to didCancel,
        // which HeadphonesEngine takes as the loss of the session.
        if (event.reason == spx::CancellationReason::Error)
            didCancel(event.errorCode, event.errorDetails);
    });
    // A sentence comes with its translation, or without one when the
    // service gave none (the session marks it and speaks nothing of it).
    recognizer.addRecognizedHandler([this, target](spx::Recognizer&, const spx::RecognitionEventArgs& event) {
        const QString translated = ResultTranslation::into(event.result, target);
        // A text "Hello" without a translation still goes out, as "Hello" and an empty string; a
        // result with neither text nor translation does not.
        if (ResultTranslation::isSentence(event.result, translated))
            didSelectItemTranReslut(event.result.text, translated);
        Log::line(QStringLiteral("微软识别原文结果: ") + orNoResult(event.result.text));
        if (!translated.isEmpty())
            Log::line(QStringLiteral("微软识别译文结果: ") + translated);
        else if (!event.result.text.isEmpty())
            Log::line(QStringLiteral("微软识别无译文: ") + orNoResult(event.result.translationFailure));
    });
    recognizer.addSessionStoppedHandler([this](spx::Recognizer&, const spx::SessionEventArgs&) { didStop(); });
}

void WRSDKEJManager::speak(const QString& text)
{
    if (text.isEmpty())
        return;
    // Taken before waiting for the turn, so that the comparison below can tell whether the session
    // has changed. Holding this pointer also keeps its address from being reused by a new
    // synthesiser.
    const std::shared_ptr<spx::SpeechSynthesizer> speaker = synthesizer();
    if (!speaker)
        return;
    QMutexLocker serial(&m_speakMutex);
    // The session may have ended (or another begun) while this one waited.
    if (synthesizer() != speaker)
        return;
    // Blocks while holding m_speakMutex but not m_mutex, so end() or stopSpeaking() can still take
    // the synthesiser out and stop it in mid-utterance.
    const spx::SpeechSynthesisResult result = speaker->speakText(text);
    Log::line(QStringLiteral("audioData:=") + QString::number(result.audioData.size()));
    Log::line(QStringLiteral("audioDuration:=") + QString::number(result.audioDuration));
    if (result.reason == spx::ResultReason::Canceled) {
        const auto details = spx::SpeechSynthesisCancellationDetails::fromResult(result);
        Log::line(QStringLiteral("cancelled, detail: ") + details.errorDetails() + QStringLiteral(" "));
    }
}

bool WRSDKEJManager::finish()
{
    std::shared_ptr<spx::PushAudioInputStream> stream;
    std::shared_ptr<spx::TranslationRecognizer> recognizer;
    {
        QMutexLocker lock(&m_mutex);
        // Copied rather than swapped out: the fields must keep the objects until end(), as the
        // last answers are still to come.
        stream = m_inputStream;
        recognizer = m_translation;
    }
    if (!stream || !recognizer)
        return false;
    Log::line(QStringLiteral("微软结束翻译音频，等待最后的结果"));
    // The rest of the audio and its end go out; the connection stays until
    // the service has answered them.
    stream->close();
    recognizer->stopContinuousRecognition();
    return true;
}

void WRSDKEJManager::end()
{
    Log::line(QStringLiteral("微软结束翻译"));
    // The session's objects are taken now, so that a start right after this
    // keeps its own; they are stopped on a pool thread.
    std::shared_ptr<spx::PushAudioInputStream> stream;
    std::shared_ptr<spx::TranslationRecognizer> recognizer;
    std::shared_ptr<spx::SpeechSynthesizer> speaker;
    {
        QMutexLocker lock(&m_mutex);
        // Swapping with empty locals clears the fields at once, so write() and speak() find
        // nothing from here on.
        stream.swap(m_inputStream);
        recognizer.swap(m_translation);
        m_translationConfig.reset();
        speaker.swap(m_synthesizer);
        m_audioConfig.reset();
    }
    // The task owns its three pointers and does not capture the manager. They keep the objects
    // alive until the stops are done, without making the caller wait.
    Queue::global([stream, recognizer, speaker] {
        if (stream)
            stream->close();
        if (recognizer)
            recognizer->stopContinuousRecognition();
        if (speaker)
            speaker->stopSpeaking();
    });
}

void WRSDKEJManager::stopRecognition()
{
    std::shared_ptr<spx::TranslationRecognizer> recognizer;
    {
        QMutexLocker lock(&m_mutex);
        // Takes out the recogniser alone; the synthesiser stays usable for speak(), while finish()
        // returns false from now on.
        recognizer.swap(m_translation);
    }
    if (recognizer)
        recognizer->stopContinuousRecognition();
}

void WRSDKEJManager::stopSpeaking()
{
    std::shared_ptr<spx::SpeechSynthesizer> speaker;
    {
        QMutexLocker lock(&m_mutex);
        // With the field empty, speak() does nothing until the next start(), and utterances
        // waiting for their turn are dropped by its comparison.
        speaker.swap(m_synthesizer);
    }
    if (speaker)
        speaker->stopSpeaking();
}
