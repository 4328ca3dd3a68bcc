/*
 * Runs one live session on a WRSDKManager and turns the manager's callbacks into engine reports.
 * start() hooks closures into the manager and asks it to begin; once a token has come,
 * didWRSDKInit reports ready, frames pass through write(), and texts come back through the
 * closures. A session stops either through finish(), which ends the audio but leaves the closures
 * in place for the last answers, and then end(), or through end() alone. The closures live in the
 * manager, so end() has to take them out again.
 */
#include "speech/cloud/CloudSpeechEngine.h"

#include "platform/core/Log.h"
#include "speech/cloud/WRSDKManager.h"

CloudSpeechEngine::CloudSpeechEngine(WRSDKManager& manager, bool translation)
    : m_manager(manager)
    , m_translation(translation)
{
}

CloudSpeechEngine::~CloudSpeechEngine()
{
    // The manager must still exist here, as a session that is still running is ended through the
    // reference to it.
    end();
}

LiveEngineKind CloudSpeechEngine::kind() const
{
    return m_translation ? LiveEngineKind::cloudTranslation : LiveEngineKind::cloudRecognition;
}

void CloudSpeechEngine::start(
    const LanguageListModel& source, const LanguageListModel& target, std::shared_ptr<LiveEngineDelegate> delegate)
{
    WRSDKManager& manager = m_manager;
    // A recogniser of the same kind that may still run from before.
    if (m_translation)
        manager.endTranslation();
    else
        manager.endRecognition();
    // Held strongly until end(), while the closures below keep weak references, so the manager
    // does not prolong the delegate's life. All of this state is set before the manager starts,
    // because didWRSDKInit reports nothing without it.
    m_delegate = delegate;
    m_running = true;
    m_finished = false;
    manager.delegate = this;
    // The closures hold the session's delegate, which drops reports of an
    // ended session, so a late result after end() does no harm.
    std::weak_ptr<LiveEngineDelegate> weak = delegate;
    if (m_translation) {
        manager.didSelectItemTran = [weak](const QString& text, const QString& translation) {
            if (auto d = weak.lock())
                d->engineResult(text, translation, false);
        };
        manager.didSelectItemTranReslut = [weak](const QString& text, const QString& translation) {
            if (auto d = weak.lock())
                d->engineResult(text, translation, true);
        };
    } else {
        manager.didSelectItem = [weak](const QString& text) {
            if (auto d = weak.lock())
                d->engineText(text, false);
        };
        manager.didSelectItemReslut = [weak](const QString& text) {
            // An empty final text carries no sentence. On the translation path the manager's own
            // handler sieves these out.
            if (text.isEmpty())
                return;
            if (auto d = weak.lock())
                d->engineText(text, true);
        };
    }
    manager.didSelectError = [](const QString& message) { Log::line(QStringLiteral("识别错误：") + message); };
    manager.didCancel = [weak](spx::CancellationErrorCode code, const QString&) {
        if (auto d = weak.lock()) {
            // The message goes first, so the session already has it when the loss is reported.
            d->engineFailed(cancellationMessage(code));
            d->engineLost();
        }
    };
    manager.didFailToken = [weak] {
        if (auto d = weak.lock()) {
            d->engineFailed(tokenFailureMessage());
            d->engineLost();
        }
    };
    if (m_translation)
        manager.startTranslation(source, target);
    else
        manager.startRecognition(source);
}

QString CloudSpeechEngine::cancellationMessage(spx::CancellationErrorCode code)
{
    // Codes that call for the same answer share a text: ServiceTimeout reads like ServiceError. A
    // code not listed ends at the lost-connection message.
    switch (code) {
    case spx::CancellationErrorCode::Forbidden:
        return QStringLiteral("语音服务额度已用完，识别已停止");
    case spx::CancellationErrorCode::AuthenticationFailure:
        return QStringLiteral("语音服务密钥被拒绝，识别已停止");
    case spx::CancellationErrorCode::TooManyRequests:
        return QStringLiteral("语音服务请求过多，识别已停止，请稍后再试");
    case spx::CancellationErrorCode::BadRequestParameters:
        return QStringLiteral("语音服务不接受当前的识别设置，识别已停止");
    case spx::CancellationErrorCode::ServiceError:
    case spx::CancellationErrorCode::ServiceUnavailable:
    case spx::CancellationErrorCode::ServiceTimeout:
        return QStringLiteral("语音服务出错，识别已停止");
    default:
        break;
    }
    return QStringLiteral("与语音服务的连接已断开，识别已停止");
}

QString CloudSpeechEngine::tokenFailureMessage()
{
    return QStringLiteral("未能取得语音服务授权，请检查网络后重试");
}

void CloudSpeechEngine::didWRSDKInit()
{
    // end() clears both, so a report outside a session goes nowhere.
    if (m_running && m_delegate)
        m_delegate->engineReady();
}

void CloudSpeechEngine::write(const QByteArray& frame)
{
    m_manager.write(frame);
}

bool CloudSpeechEngine::finish()
{
    if (!m_running || m_finished)
        return false;
    WRSDKManager& manager = m_manager;
    // Without a recogniser no session-stopped event would answer, and a caller told true would
    // wait in vain. m_finished stays false, so end() then does the stopping itself.
    if (!manager.hasRecognizer())
        return false;
    m_finished = true;
    // The result handlers stay until end(): the answers to the audio
    // already sent come while the recogniser waits for the turn's end.
    std::weak_ptr<LiveEngineDelegate> weak = m_delegate;
    // Set before the stop below, so the event which that stop brings about finds the closure.
    manager.didStop = [weak] {
        if (auto d = weak.lock())
            d->engineStopped();
    };
    if (m_translation)
        manager.endTranslation();
    else
        manager.endRecognition();
    return true;
}

void CloudSpeechEngine::end()
{
    // Makes a repeated call do nothing, such as the destructor's after an explicit end().
    if (!m_running)
        return;
    m_running = false;
    WRSDKManager& manager = m_manager;
    if (m_translation) {
        // After finish() the audio is closed and the stop already asked for, so only the closures
        // are left to clear.
        if (!m_finished)
            manager.endTranslation();
        manager.didSelectItemTran = nullptr;
        manager.didSelectItemTranReslut = nullptr;
    } else {
        if (!m_finished)
            manager.endRecognition();
        manager.didSelectItem = nullptr;
        manager.didSelectItemReslut = nullptr;
    }
    manager.didCancel = nullptr;
    manager.didFailToken = nullptr;
    manager.didStop = nullptr;
    // Another delegate that has taken the field over since is left in place.
    if (manager.delegate == this)
        manager.delegate = nullptr;
    m_delegate.reset();
}
