#pragma once

#include "speech/session/LiveEngine.h"

#include <atomic>
#include <memory>

class WRSDKEJManager;

// The translation headphones' engine for the live session: recognition with
// translation through the headphones speech manager. It counts as ready as
// soon as it was asked to start (the headphones do not wait for the service),
// so recording and frames begin at once; a start the manager refuses (no
// usable key) ends the session. At a stop the audio ends and the engine
// keeps listening for the answers to the last sentence, as the interpreting
// window's engine does, until the service ends the turn.
class HeadphonesEngine : public LiveEngine {
public:
    explicit HeadphonesEngine(WRSDKEJManager& manager);
    ~HeadphonesEngine() override;

    LiveEngineKind kind() const override { return LiveEngineKind::headphones; }
    void start(const LanguageListModel& source, const LanguageListModel& target,
        std::shared_ptr<LiveEngineDelegate> delegate) override;
    void write(const QByteArray& frame) override;
    bool finish() override;
    void end() override;

    // The manager's text for a start it could not make.
    static QString refusalText() { return QStringLiteral("初始化失败"); }

private:
    WRSDKEJManager* m_manager;
    std::atomic<bool> m_running { false };
    // finish() has ended the audio; end() only lets the handlers go.
    bool m_finished = false;
    std::weak_ptr<LiveEngineDelegate> m_delegate;
};
