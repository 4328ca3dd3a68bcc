#pragma once

#include "speech/cloud/WRSDKDelegate.h"
#include "speech/session/LiveEngine.h"
#include "speech/spx/SpxTypes.h"

#include <memory>

class WRSDKManager;

// The cloud engine paths of a live session over the cloud speech manager
// it is given: recognition with translation (results carry their translation)
// or recognition alone (texts go on to the operator's text translation).
// The session is ready when the manager has built its recogniser from a
// fresh token. A cancellation that ends the recognition ends the session
// with a message for the user (the session's usual stop saves what it has).
class CloudSpeechEngine : public LiveEngine, public WRSDKDelegate {
public:
    CloudSpeechEngine(WRSDKManager& manager, bool translation);
    ~CloudSpeechEngine() override;

    LiveEngineKind kind() const override;
    void start(const LanguageListModel& source, const LanguageListModel& target,
        std::shared_ptr<LiveEngineDelegate> delegate) override;
    void write(const QByteArray& frame) override;
    bool finish() override;
    void end() override;

    void didWRSDKInit() override;

    // What the user is told when the service ended the recognition.
    static QString cancellationMessage(spx::CancellationErrorCode code);
    // What the user is told when the account server gave no speech token.
    static QString tokenFailureMessage();

private:
    WRSDKManager& m_manager;
    bool m_translation;
    bool m_running = false;
    // finish() has ended the audio; end() only lets the handlers go.
    bool m_finished = false;
    std::shared_ptr<LiveEngineDelegate> m_delegate;
};
