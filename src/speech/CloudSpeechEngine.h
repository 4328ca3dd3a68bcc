#pragma once

#include "speech/LiveEngine.h"
#include "speech/WRSDKDelegate.h"

#include <memory>

// The cloud engine paths of a live session over the shared cloud speech
// manager: recognition with translation (results carry their translation)
// or recognition alone (texts go on to the operator's text translation).
// The session is ready when the manager has built its recogniser from a
// fresh token; its errors are only logged, the session keeps running.
class CloudSpeechEngine : public LiveEngine, public WRSDKDelegate {
public:
    explicit CloudSpeechEngine(bool translation);
    ~CloudSpeechEngine() override;

    LiveEngineKind kind() const override;
    void start(const LanguageListModel& source, const LanguageListModel& target,
        std::shared_ptr<LiveEngineDelegate> delegate) override;
    void write(const QByteArray& frame) override;
    void end() override;

    void didWRSDKInit() override;

private:
    bool m_translation;
    bool m_running = false;
    std::shared_ptr<LiveEngineDelegate> m_delegate;
};
