/*
 * Runs cloud recognition, with or without translation, on authorization tokens instead of a key. A
 * start only records the languages and the method and asks azTokenManager for a token; the
 * recogniser is built when didReceiveToken brings it, and the delegate is told afterwards. Audio
 * enters through write(), and the recogniser's events leave through the public closures. The
 * method field steers the whole path: which recogniser is built, which one hasRecognizer() looks
 * at and which one receives a refreshed token.
 */
#include "speech/cloud/WRSDKManager.h"

#include "network/FNetworkTool.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Log.h"
#include "speech/cloud/ResultTranslation.h"

#include <QMutexLocker>

namespace {
QString detailsOrNoResult(const QString& details)
{
    return details.isEmpty() ? QStringLiteral("(no result)") : details;
}
}

WRSDKManager::WRSDKManager(const Endpoints& endpoints, FNetworkTool& network)
    : azTokenManager(endpoints, network)
    , m_endpoints(endpoints)
{
}

WRSDKManager::~WRSDKManager()
{
    // Token work is cut off first, so that no token calls back into a manager that is being taken
    // apart.
    azTokenManager.stop();
    azTokenManager.delegate = nullptr;
    // The recognisers go first: their handlers call the closures below.
    reco.reset();
    translation.reset();
}

std::shared_ptr<spx::PushAudioInputStream> WRSDKManager::inputStream() const
{
    // The lock covers just the pointer copy. The caller's copy keeps the stream alive even if a
    // new session replaces the field at that moment.
    QMutexLocker lock(&m_streamMutex);
    return m_inputStream;
}

void WRSDKManager::setInputStream(std::shared_ptr<spx::PushAudioInputStream> stream)
{
    QMutexLocker lock(&m_streamMutex);
    m_inputStream = std::move(stream);
}

void WRSDKManager::write(const QByteArray& frame)
{
    // Frames that come before the first stream has been made are dropped.
    if (std::shared_ptr<spx::PushAudioInputStream> stream = inputStream())
        stream->write(frame);
}

void WRSDKManager::startRecognition(const std::optional<LanguageListModel>& source)
{
    Log::line(QStringLiteral("开始初始化识别"));
    // Language and method must be in place before the token is asked for, since didReceiveToken
    // reads them to decide what to build.
    style = source;
    method = WRSDKMethod::recognition;
    azTokenManager.start(this);
}

void WRSDKManager::startTranslation(
    const std::optional<LanguageListModel>& source, const std::optional<LanguageListModel>& target)
{
    style = source;
    // Kept until the token arrives: buildTranslation needs both languages and builds no recogniser
    // if either is missing.
    targetLanguage = target;
    method = WRSDKMethod::translation;
    azTokenManager.start(this);
}

void WRSDKManager::didReceiveToken(const AzTokenModel& model)
{
    if (method == WRSDKMethod::translation)
        buildTranslation(model);
    else
        buildRecognition(model);
    // Told after the build, so the recogniser has been dealt with by the time the delegate hears
    // of it. The pointer may be null, as CloudSpeechEngine takes itself out in end().
    if (delegate)
        delegate->didWRSDKInit();
}

void WRSDKManager::didFailFirstToken()
{
    Log::line(QStringLiteral("获取语音服务授权失败"));
    // CloudSpeechEngine answers this with a message for the user and ends the session, as no
    // recogniser can be built without a first token.
    didFailToken();
}

void WRSDKManager::buildRecognition(const AzTokenModel& model)
{
    Log::line(QStringLiteral("微软识别"));
    spx::Error error;
    speechConfig = spx::SpeechConfig::fromAuthorizationToken(model.token, model.area, &error);
    // A failed config is only logged at this point; create() below still gets the null pointer,
    // and didSelectError reports if no recogniser comes back.
    if (!speechConfig)
        Log::line(QStringLiteral("error ") + error.message + QStringLiteral(" happened"));
    else
        Log::line(QStringLiteral("开始识别"));
    if (speechConfig) {
        speechConfig->setEndpoint(m_endpoints.speechRecognitionURL);
        // Without a source language the config is handed nullopt rather than an empty code.
        speechConfig->setSpeechRecognitionLanguage(style ? std::optional<QString>(style->originalKey) : std::nullopt);
    }

    std::shared_ptr<spx::PushAudioInputStream> stream = spx::PushAudioInputStream::create();
    // Put in place before the recogniser exists, so frames written from now on already go to this
    // session's stream.
    setInputStream(stream);
    audioConfig = spx::AudioConfig::fromStreamInput(stream);
    reco = spx::SpeechRecognizer::create(speechConfig, audioConfig, &error);
    if (!reco) {
        Log::line(QStringLiteral("error ") + error.message + QStringLiteral(" happened"));
        didSelectError(QStringLiteral("初始化失败"));
        return;
    }
    // The handlers come before the start, so that the first events find them.
    attachRecognitionHandlers(*reco);
    if (!reco->startContinuousRecognition(&error))
        Log::line(QStringLiteral("error ") + error.message + QStringLiteral(" happened"));
}

void WRSDKManager::buildTranslation(const AzTokenModel& model)
{
    Log::line(QStringLiteral("微软翻译"));
    spx::Error error;
    translationConfig = spx::SpeechTranslationConfig::fromAuthorizationToken(model.token, model.area, &error);
    if (!translationConfig)
        Log::line(QStringLiteral("error ") + error.message + QStringLiteral(" happened"));
    else
        Log::line(QStringLiteral("开始识别"));
    // Leaves before a stream is made, so both languages can be dereferenced below.
    if (!style || !targetLanguage)
        return;
    if (translationConfig) {
        translationConfig->setEndpoint(m_endpoints.speechTranslationURL);
        translationConfig->setSpeechRecognitionLanguage(style->originalKey);
        // The target is named by its translationKey, whereas the source uses originalKey.
        // attachTranslationHandlers gets the same translationKey, as results are searched by it.
        translationConfig->addTargetLanguage(targetLanguage->translationKey);
    }
    std::shared_ptr<spx::PushAudioInputStream> stream = spx::PushAudioInputStream::create();
    setInputStream(stream);
    audioConfig = spx::AudioConfig::fromStreamInput(stream);
    translation = spx::TranslationRecognizer::create(translationConfig, audioConfig, &error);
    if (!translation) {
        Log::line(QStringLiteral("error ") + error.message + QStringLiteral(" happened"));
        didSelectError(QStringLiteral("初始化失败"));
        return;
    }
    attachTranslationHandlers(*translation, targetLanguage->translationKey);
    if (!translation->startContinuousRecognition(&error))
        Log::line(QStringLiteral("error ") + error.message + QStringLiteral(" happened"));
}

void WRSDKManager::attachRecognitionHandlers(spx::SpeechRecognizer& recognizer)
{
    recognizer.addRecognizingHandler([this](spx::Recognizer&, const spx::RecognitionEventArgs& event) {
        Log::line(QStringLiteral("微软识别中间结果: ") + event.result.text);
        didSelectItem(event.result.text);
    });
    recognizer.addCanceledHandler([this](spx::Recognizer&, const spx::CanceledEventArgs& event) {
        didSelectError(event.errorDetails.isNull() ? QString(QLatin1String("")) : event.errorDetails);
        Log::line(QStringLiteral("微软识别取消: ") + detailsOrNoResult(event.errorDetails));
        // Only an error is reported as a cancellation that ends the session. One that marks the
        // end of the audio must not show the user a failure after an ordinary stop.
        if (event.reason == spx::CancellationReason::Error)
            didCancel(event.errorCode, event.errorDetails);
    });
    recognizer.addRecognizedHandler([this](spx::Recognizer&, const spx::RecognitionEventArgs& event) {
        // Passed on even when empty; CloudSpeechEngine drops empty final texts itself.
        didSelectItemReslut(event.result.text);
        Log::line(QStringLiteral("微软识别结果: ") + event.result.text);
    });
    recognizer.addSessionStoppedHandler([this](spx::Recognizer&, const spx::SessionEventArgs&) { didStop(); });
}

void WRSDKManager::attachTranslationHandlers(spx::TranslationRecognizer& recognizer, const QString& target)
{
    recognizer.addRecognizingHandler([this, target](spx::Recognizer&, const spx::RecognitionEventArgs& event) {
        if (event.result.translations.isEmpty())
            return;
        // The translation can be empty here: with the target "fr" and an entry for "de" alone, the
        // text goes out without one.
        didSelectItemTran(event.result.text, ResultTranslation::into(event.result, target));
    });
    recognizer.addCanceledHandler([this](spx::Recognizer& source, const spx::CanceledEventArgs& event) {
        didSelectError(QString(QLatin1String("")));
        Log::line(QStringLiteral("tran=") + source.description());
        Log::line(QStringLiteral("微软翻译取消: ") + detailsOrNoResult(event.errorDetails));
        if (event.reason == spx::CancellationReason::Error)
            didCancel(event.errorCode, event.errorDetails);
    });
    // A sentence comes with its translation, or without one when the
    // service gave none (the session marks it): it is never dropped.
    recognizer.addRecognizedHandler([this, target](spx::Recognizer&, const spx::RecognitionEventArgs& event) {
        const QString translated = ResultTranslation::into(event.result, target);
        // Blank text without a translation ends here. "Hello" without one goes on, its missing
        // translation is logged, and the closure gets "Hello" with an empty string.
        if (!ResultTranslation::isSentence(event.result, translated))
            return;
        if (translated.isEmpty())
            Log::line(QStringLiteral("微软翻译无译文: ") + detailsOrNoResult(event.result.translationFailure));
        didSelectItemTranReslut(event.result.text, translated);
    });
    // Raised when the recognition has ended; CloudSpeechEngine sets didStop in finish() to learn
    // of it.
    recognizer.addSessionStoppedHandler([this](spx::Recognizer&, const spx::SessionEventArgs&) { didStop(); });
}

void WRSDKManager::endTranslation()
{
    Log::line(QStringLiteral("暂停轮训"));
    // Tokens stop even when nothing has been built yet, so a session can be ended while it still
    // waits for its first one.
    azTokenManager.stop();
    Log::line(QStringLiteral("微软结束翻译"));
    const std::shared_ptr<spx::PushAudioInputStream> stream = inputStream();
    // CloudSpeechEngine calls this before each translation start too, so a manager that has not
    // built anything must be able to pass through.
    if (!stream)
        return;
    stream->close();
    // The recogniser is stopped but not reset, because its handlers still have to deliver the last
    // answers and the session-stopped event. The next build replaces it.
    if (translation)
        translation->stopContinuousRecognition();
}

void WRSDKManager::endRecognition()
{
    Log::line(QStringLiteral("微软结束识别"));
    azTokenManager.stop();
    const std::shared_ptr<spx::PushAudioInputStream> stream = inputStream();
    if (!stream)
        return;
    // Closing the stream marks the end of the audio before the recogniser is told to stop, in the
    // same order as endTranslation().
    stream->close();
    if (reco)
        reco->stopContinuousRecognition();
}

bool WRSDKManager::hasRecognizer() const
{
    if (!inputStream())
        return false;
    // Looks only at the recogniser of the current method; one left from the other method does not
    // count.
    return method == WRSDKMethod::translation ? bool(translation) : bool(reco);
}

ITranslationRecognizer* WRSDKManager::currentTranslationRecognizer()
{
    if (method == WRSDKMethod::translation ? bool(translation) : bool(reco))
        return &m_tokenTarget;
    return nullptr;
}

void WRSDKManager::TokenTarget::setAuthorizationToken(const QString& token)
{
    // The recogniser is looked up at each call, so a pointer to this adapter stays usable after a
    // rebuild or a change of method. With no recogniser the token is ignored.
    if (m_owner.method == WRSDKMethod::translation) {
        if (m_owner.translation)
            m_owner.translation->setAuthorizationToken(token);
    } else if (m_owner.reco) {
        m_owner.reco->setAuthorizationToken(token);
    }
}
