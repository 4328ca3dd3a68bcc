#pragma once

#include "records/LanguageListModel.h"
#include "speech/SharedClosure.h"
#include "speech/cloud/AzTokenDelegate.h"
#include "speech/cloud/AzTokenManager.h"
#include "speech/cloud/ITranslationRecognizer.h"
#include "speech/cloud/WRSDKDelegate.h"
#include "speech/cloud/WRSDKMethod.h"
#include "speech/spx/AudioConfig.h"
#include "speech/spx/PushAudioInputStream.h"
#include "speech/spx/SpeechConfig.h"
#include "speech/spx/SpeechRecognizer.h"
#include "speech/spx/SpeechTranslationConfig.h"
#include "speech/spx/TranslationRecognizer.h"

#include <QMutex>
#include <memory>
#include <optional>

class FNetworkTool;
struct Endpoints;

// The cloud speech engine of the interpreting and speech-recognition
// windows: one continuous session at a time, recognition or
// recognition with translation (method), built once the account server has
// issued a token. The screens write PCM frames into inputStream() and get
// the results through the closures, on the speech thread.
//
// Every session end stops the token refresher, and a token that comes back
// for a start that has ended is dropped; a refreshed token goes to the
// running recogniser of either mode.
class WRSDKManager : public AzTokenDelegate {
public:
    // The service addresses and the token's key come from the endpoints;
    // the token is asked for through the REST client.
    WRSDKManager(const Endpoints& endpoints, FNetworkTool& network);
    ~WRSDKManager() override;

    // Told when a session is ready; its owner clears it when it goes.
    WRSDKDelegate* delegate = nullptr;
    std::optional<LanguageListModel> style;
    std::optional<LanguageListModel> targetLanguage;
    std::shared_ptr<spx::SpeechConfig> speechConfig;
    std::shared_ptr<spx::AudioConfig> audioConfig;
    std::shared_ptr<spx::SpeechRecognizer> reco;
    std::shared_ptr<spx::TranslationRecognizer> translation;
    std::shared_ptr<spx::SpeechTranslationConfig> translationConfig;
    WRSDKMethod method = WRSDKMethod::recognition;

    SharedClosure<const QString&> didSelectItem;
    SharedClosure<const QString&> didSelectItemReslut;
    SharedClosure<const QString&> didSelectError;
    SharedClosure<const QString&, const QString&> didSelectItemTran;
    SharedClosure<const QString&, const QString&> didSelectItemTranReslut;
    // A cancellation that ended the recognition (not the end of the audio):
    // its error code and the service's description.
    SharedClosure<spx::CancellationErrorCode, const QString&> didCancel;
    // The recognition has ended after a stop: the last answers are in.
    SharedClosure<> didStop;
    // The account server gave no speech token for the start.
    SharedClosure<> didFailToken;

    AzTokenManager azTokenManager;

    // The stream the screens write frames into; safe from any thread.
    std::shared_ptr<spx::PushAudioInputStream> inputStream() const;
    // Writes one frame into the current stream, when there is one.
    void write(const QByteArray& frame);

    void startRecognition(const std::optional<LanguageListModel>& source);
    void startTranslation(
        const std::optional<LanguageListModel>& source, const std::optional<LanguageListModel>& target);
    void endTranslation();
    void endRecognition();
    // Whether a recogniser was built for the current session (a stop has
    // answers to wait for).
    bool hasRecognizer() const;

    void didReceiveToken(const AzTokenModel& model) override;
    void didFailFirstToken() override;
    ITranslationRecognizer* currentTranslationRecognizer() override;

private:
    class TokenTarget : public ITranslationRecognizer {
    public:
        explicit TokenTarget(WRSDKManager& owner)
            : m_owner(owner)
        {
        }
        void setAuthorizationToken(const QString& token) override;

    private:
        WRSDKManager& m_owner;
    };

    void buildRecognition(const AzTokenModel& model);
    void buildTranslation(const AzTokenModel& model);
    void setInputStream(std::shared_ptr<spx::PushAudioInputStream> stream);
    void attachRecognitionHandlers(spx::SpeechRecognizer& recognizer);
    // target: the language whose translation the results carry.
    void attachTranslationHandlers(spx::TranslationRecognizer& recognizer, const QString& target);

    const Endpoints& m_endpoints;
    mutable QMutex m_streamMutex;
    std::shared_ptr<spx::PushAudioInputStream> m_inputStream;
    TokenTarget m_tokenTarget { *this };
};
