#include "speech/cloud/HeadphonesEngine.h"

#include "speech/cloud/CloudSpeechEngine.h"
#include "speech/cloud/WRSDKEJManager.h"

HeadphonesEngine::HeadphonesEngine(WRSDKEJManager& manager)
    : m_manager(&manager)
{
}

HeadphonesEngine::~HeadphonesEngine()
{
    end();
}

void HeadphonesEngine::start(
    const LanguageListModel& source, const LanguageListModel& target, std::shared_ptr<LiveEngineDelegate> delegate)
{
    std::weak_ptr<LiveEngineDelegate> weak = delegate;
    m_delegate = weak;
    m_finished = false;
    // The closures are set before the start, so a refusal reaches the session.
    m_manager->didSelectItemTran = [weak](const QString& text, const QString& translation) {
        if (auto d = weak.lock())
            d->engineResult(text, translation, false);
    };
    m_manager->didSelectItemTranReslut = [weak](const QString& text, const QString& translation) {
        if (auto d = weak.lock())
            d->engineResult(text, translation, true);
    };
    m_manager->didSelectError = [weak](const QString& error) {
        // Other errors leave the session running, as the window shows none.
        if (error == refusalText()) {
            if (auto d = weak.lock())
                d->engineRefused();
        }
    };
    m_manager->didCancel = [weak](spx::CancellationErrorCode code, const QString&) {
        if (auto d = weak.lock()) {
            d->engineFailed(CloudSpeechEngine::cancellationMessage(code));
            d->engineLost();
        }
    };
    m_running = true;
    m_manager->start(source, target, QString());
    if (auto d = weak.lock())
        d->engineReady();
}

void HeadphonesEngine::write(const QByteArray& frame)
{
    if (m_running)
        m_manager->write(frame);
}

bool HeadphonesEngine::finish()
{
    if (!m_running || m_finished)
        return false;
    // The result handlers stay until end(): the answers to the audio
    // already sent come while the recogniser waits for the turn's end.
    std::weak_ptr<LiveEngineDelegate> weak = m_delegate;
    m_manager->didStop = [weak] {
        if (auto d = weak.lock())
            d->engineStopped();
    };
    if (!m_manager->finish()) {
        m_manager->didStop = nullptr;
        return false;
    }
    m_finished = true;
    return true;
}

void HeadphonesEngine::end()
{
    if (!m_running)
        return;
    m_running = false;
    m_manager->didSelectItemTran = nullptr;
    m_manager->didSelectItemTranReslut = nullptr;
    m_manager->didSelectError = nullptr;
    m_manager->didCancel = nullptr;
    m_manager->didStop = nullptr;
    m_manager->end();
}
