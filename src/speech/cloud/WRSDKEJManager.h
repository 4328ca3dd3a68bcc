#pragma once

#include "records/LanguageListModel.h"
#include "speech/SharedClosure.h"
#include "speech/spx/AudioConfig.h"
#include "speech/spx/PushAudioInputStream.h"
#include "speech/spx/SpeechSynthesizer.h"
#include "speech/spx/SpeechTranslationConfig.h"
#include "speech/spx/TranslationRecognizer.h"

#include <QMutex>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Defaults;
struct Endpoints;

// The speech engine of the translation headphones: continuous recognition
// with translation on a subscription key and region, and a synthesiser that
// speaks a translation on the default speaker. The key and region of each
// start come from the first super-precision service node, else the last
// ones used, at first the build's speech key and "southeastasia".
//
// The fields of the session are guarded: frames may be written, speech
// asked for and the session ended from different threads. Speech runs one
// utterance at a time; end stops the utterance in progress.
class WRSDKEJManager {
public:
    // The build's speech key and the service addresses come from the
    // endpoints, the stored service nodes from the settings.
    WRSDKEJManager(const Endpoints& endpoints, Defaults& defaults);
    ~WRSDKEJManager();

    QString sub;
    QString region = QStringLiteral("southeastasia");

    SharedClosure<const QString&, const QString&> didSelectItemTran;
    SharedClosure<const QString&, const QString&> didSelectItemTranReslut;
    SharedClosure<const QString&> didSelectError;
    // A cancellation that ended the recognition (not the end of the audio):
    // its error code and the service's description.
    SharedClosure<spx::CancellationErrorCode, const QString&> didCancel;
    // The recognition has ended after finish(): the last answers are in.
    SharedClosure<> didStop;

    std::shared_ptr<spx::SpeechSynthesizer> synthesizer() const;
    std::shared_ptr<spx::TranslationRecognizer> translation() const;
    std::shared_ptr<spx::SpeechTranslationConfig> translationConfig() const;
    std::shared_ptr<spx::AudioConfig> audioConfig() const;
    std::shared_ptr<spx::PushAudioInputStream> inputStream() const;
    void write(const QByteArray& frame);

    void start(const std::optional<LanguageListModel>& source, const std::optional<LanguageListModel>& target,
        const QString& voiceName);
    // Speaks the text and returns once it has been played (blocks).
    void speak(const QString& text);
    // Ends the audio of the session and keeps its recogniser, which goes on
    // listening for the answers to what was sent until the service ends the
    // turn (didStop then). False when no recogniser runs. Returns at once.
    bool finish();
    // Tears the session down; returns at once.
    void end();
    void stopRecognition();
    void stopSpeaking();

    // Where the synthesiser plays (the default speaker unless a test says otherwise).
    std::function<std::shared_ptr<spx::AudioConfig>()> speakerOutput;

private:
    void chooseKeyAndRegion();
    // target: the language whose translation the results carry.
    void attachHandlers(spx::TranslationRecognizer& recognizer, const QString& target);
    void fail(const QString& why);

    const Endpoints& m_endpoints;
    Defaults& m_defaults;
    mutable QMutex m_mutex;
    QMutex m_speakMutex;
    std::shared_ptr<spx::SpeechSynthesizer> m_synthesizer;
    std::shared_ptr<spx::TranslationRecognizer> m_translation;
    std::shared_ptr<spx::SpeechTranslationConfig> m_translationConfig;
    std::shared_ptr<spx::AudioConfig> m_audioConfig;
    std::shared_ptr<spx::PushAudioInputStream> m_inputStream;
};
