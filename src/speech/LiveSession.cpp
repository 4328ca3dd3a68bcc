/*
 * Drives one live session at a time through idle, starting, running, stopping and back to idle.
 * start() builds an engine and hands it a Sink, which posts the engine's reports to the main queue
 * with the session's id. The handlers drop a report whose id or state no longer fits, then update
 * the subtitle rows and emit signals. stop() settles unanswered texts, ends the capture and the
 * engine, and saveHistory() stores the rows or removes an empty session's recording.
 */
#include "speech/LiveSession.h"

#include "platform/core/Log.h"
#include "platform/core/Queue.h"
#include "records/PXHistoryListModel.h"
#include "records/UserSession.h"
#include "speech/LiveAudioRoute.h"
#include "speech/LiveFrameSource.h"
#include "speech/LiveRecorder.h"
#include "speech/LiveTextTranslator.h"
#include "speech/SubtitleRows.h"

#include <QDateTime>
#include <QJsonObject>
#include <utility>

// Carries one session's id with the engine's reports and moves them to the
// GUI thread, where the session drops those of an ended start.
class LiveSession::Sink : public LiveEngineDelegate {
public:
    Sink(LiveSession* session, quint64 id)
        : m_session(session)
        , m_id(id)
    {
    }
    void engineReady() override
    {
        post([](LiveSession* s, quint64 id) { s->onReady(id); });
    }
    void engineResult(const QString& text, const QString& translation, bool isFinal) override
    {
        post([text, translation, isFinal](LiveSession* s, quint64 id) { s->onResult(id, text, translation, isFinal); });
    }
    void engineText(const QString& text, bool isFinal) override
    {
        post([text, isFinal](LiveSession* s, quint64 id) { s->onText(id, text, isFinal); });
    }
    void engineLost() override
    {
        post([](LiveSession* s, quint64 id) { s->onLost(id); });
    }
    void engineRefused() override
    {
        // A refusal is handled like a lost connection: it ends the session, while engineFailed()
        // only reports a message.
        post([](LiveSession* s, quint64 id) { s->onLost(id); });
    }
    void engineFailed(const QString& message) override
    {
        post([message](LiveSession* s, quint64 id) { s->onFailed(id, message); });
    }

private:
    // The session pointer and the id are copied into the queued call, so it doesn't touch the
    // Sink, which may be gone by the time it runs. The QPointer is tested on the main queue, just
    // before use.
    void post(std::function<void(LiveSession*, quint64)> fn)
    {
        QPointer<LiveSession> session = m_session;
        const quint64 id = m_id;
        Queue::main([session, id, fn = std::move(fn)] {
            if (session)
                fn(session.data(), id);
        });
    }
    QPointer<LiveSession> m_session;
    quint64 m_id;
};

LiveSession& LiveSession::shared()
{
    // Kept for the whole process, like the windows that drive it. A sign-out
    // stops the running session while its user is still known, so that its
    // record is saved for that user.
    static LiveSession* session = [] {
        auto* s = new LiveSession();
        QObject::connect(&UserSession::shared(), &UserSession::aboutToSignOut, s, [s] { s->stop(); });
        return s;
    }();
    return *session;
}

LiveSession::LiveSession(QObject* parent)
    : QObject(parent)
{
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &LiveSession::tickElapsedTime);
}

LiveSession::~LiveSession()
{
    // Stopping here still saves the rows and restores the audio routing when the object is
    // destroyed in mid-session.
    if (isActive())
        stop();
}

void LiveSession::setParts(Parts parts)
{
    m_parts = std::move(parts);
}

QString LiveSession::clockText(int s)
{
    if (s < 0)
        s = 0;
    // 3599 gives "00:59:59" and 3725 gives "01:02:05". Two digits are a minimum width, so 360000
    // gives "100:00:00".
    if (s < 3600)
        return QString::asprintf("00:%02d:%02d", s / 60, s % 60);
    return QString::asprintf("%02d:%02d:%02d", s / 3600, (s % 3600) / 60, s % 60);
}

void LiveSession::setState(LiveSessionState state)
{
    // Listeners hear of real changes only; setting the same state again emits nothing.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

bool LiveSession::start(const LiveSessionConfig& config, SubtitleRows* rows)
{
    if (isActive())
        return false;
    // The engine is made before anything is changed. When none is available, the state, the id and
    // the rows of the previous session stay as they were.
    std::unique_ptr<LiveEngine> engine = m_parts.engines ? m_parts.engines(config.engine) : nullptr;
    if (!engine) {
        Log::line(QStringLiteral("没有可用的识别引擎"));
        return false;
    }
    // The new id makes reports of earlier starts stale: with the id now 5, a queued result
    // carrying 4 is dropped. It has to be raised before the Sink below takes its copy.
    ++m_sessionId;
    m_interruption.clear();
    m_config = config;
    m_rows = rows;
    m_fileName.clear();
    m_recordingStarted = false;
    m_timeStr = 0;
    m_unansweredFinals.clear();
    setState(LiveSessionState::starting);
    if (m_rows)
        m_rows->clear();

    // The audio route is set before the engine starts and before the frame source is started in
    // startInterpreting(), so capture begins with the chosen devices already requested.
    if (m_parts.route) {
        if (config.micRelay)
            m_parts.route->restoreAudioDevices();
        else
            m_parts.route->switchToSystemCapture();
    }

    m_engine = std::move(engine);
    m_sink = std::make_shared<Sink>(this, m_sessionId);
    m_engine->start(config.source, config.target, m_sink);
    return true;
}

void LiveSession::onReady(quint64 id)
{
    // Only the first ready report of a starting session passes. A second one would restart the
    // clock and the recording, and one that arrives after a stop would revive the session.
    if (id != m_sessionId || m_state != LiveSessionState::starting)
        return;
    startInterpreting();
}

void LiveSession::startInterpreting()
{
    // The name is the time in whole seconds at which the engine became ready, not when start() was
    // called. The recording and the history record share it.
    m_fileName = QString::number(QDateTime::currentSecsSinceEpoch());
    m_timeStr = 0;
    m_clock.start();
    if (m_parts.recorder) {
        m_parts.recorder->startRecording(m_fileName);
        m_recordingStarted = true;
    }
    // Results are accepted only while running, so the state changes before the first frame can
    // reach the engine.
    setState(LiveSessionState::running);
    if (m_parts.frames) {
        // The callback keeps its own reference to the engine, so a frame delivered while stop()
        // releases m_engine still has a living object to write to.
        std::shared_ptr<LiveEngine> engine = m_engine;
        m_parts.frames->start([engine](const QByteArray& frame) {
            if (engine)
                engine->write(frame);
        });
    }
}

void LiveSession::tickElapsedTime()
{
    // Counts timer ticks from the ready moment; the time spent in starting is not included.
    ++m_timeStr;
    emit tick(m_timeStr);
}

void LiveSession::onResult(quint64 id, const QString& text, const QString& translation, bool isFinal)
{
    if (id != m_sessionId || m_state != LiveSessionState::running)
        return;
    // Without the row rules the rows stay untouched here and listeners get just the signal.
    if (m_config.applyRowRules && m_rows) {
        if (isFinal)
            m_rows->handleTranslationFinal(text, translation);
        else
            m_rows->handleTranslationPartial(text, translation);
    }
    emit resultReceived(text, translation, isFinal);
}

void LiveSession::onText(quint64 id, const QString& text, bool isFinal)
{
    if (id != m_sessionId || m_state != LiveSessionState::running)
        return;
    // Listeners get every accepted text, even an empty one; only the translation below is skipped
    // for it.
    emit textReceived(text, isFinal);
    if (!m_config.applyRowRules || !m_parts.translator || text.isEmpty())
        return;
    // This record is shared by the reply callback and the list of open finals, so whichever
    // settles the text first is seen by the other. Partials are not listed, so a stop does not
    // wait for them or keep them.
    auto pending = std::make_shared<PendingText>(PendingText { text });
    if (isFinal)
        m_unansweredFinals.append(pending);
    QPointer<LiveSession> self = this;
    m_parts.translator->translate(
        text, isFinal, m_config.source, m_config.target, [self, id, isFinal, pending](const Json& reply) {
            // A text is answered once.
            if (pending->answered)
                return;
            // Marked before the checks below, so even a dropped reply uses up the text's single
            // answer.
            pending->answered = true;
            // Replies that come after the stop, or for an earlier session, change nothing.
            if (!self || id != self->m_sessionId || self->m_state != LiveSessionState::running || !self->m_rows)
                return;
            // For a partial this finds nothing to remove.
            self->m_unansweredFinals.removeOne(pending);
            self->applyTextReply(reply, pending->text, isFinal);
        });
}

void LiveSession::applyTextReply(const Json& reply, const QString& text, bool isFinal)
{
    // A true result means the rows took the translation. Otherwise a reply is built with the
    // recognised text and an empty translation, and goes through the same row handling with the
    // same final flag.
    if (m_rows->applyTranslation(reply, isFinal))
        return;
    // No translation came: the recognised text is kept as the row's
    // original, so the sentence (and the session with its recording) is
    // not lost.
    Log::line(QStringLiteral("translation failed, keeping the recognised text"));
    m_rows->applyTranslation(
        Json(QJsonObject { { QStringLiteral("text"), text }, { QStringLiteral("translated_text"), QString() } }),
        isFinal);
}

void LiveSession::flushUnansweredTexts()
{
    // The list is emptied before the rows are touched, so each open final is handled in one pass,
    // in the order it was recognised.
    const QList<std::shared_ptr<PendingText>> pending = std::exchange(m_unansweredFinals, {});
    if (!m_rows)
        return;
    for (const std::shared_ptr<PendingText>& p : pending) {
        if (p->answered)
            continue;
        // Set first, so a translation that arrives later for this text cannot add it a second
        // time.
        p->answered = true;
        applyTextReply(Json(), p->text, true);
    }
}

void LiveSession::onFailed(quint64 id, const QString& message)
{
    if (id != m_sessionId || (m_state != LiveSessionState::starting && m_state != LiveSessionState::running))
        return;
    // The message is stored and announced, but the state stays: the session goes on until a stop
    // or a loss.
    m_interruption = message;
    emit failed(message);
}

void LiveSession::onLost(quint64 id)
{
    if (id != m_sessionId || (m_state != LiveSessionState::starting && m_state != LiveSessionState::running))
        return;
    // The window returns to idle through its usual stop; without one the
    // session stops here.
    emit interrupted();
    // If a listener has already stopped the session during the signal, the state is idle and this
    // call returns at once.
    stop();
}

void LiveSession::stop()
{
    if (m_state == LiveSessionState::idle || m_state == LiveSessionState::stopping)
        return;
    const bool wasRunning = m_state == LiveSessionState::running;
    // Leaving running first makes a nested stop() return early and closes the handlers to reports
    // still in the queue. The earlier state is kept in wasRunning because only a session that ran
    // can have open finals.
    setState(LiveSessionState::stopping);
    // Must come before saveHistory(), which reads the rows; later, these sentences would be
    // missing from the record.
    if (wasRunning)
        flushUnansweredTexts();
    m_unansweredFinals.clear();
    m_clock.stop();
    // The frame source is stopped before the engine is ended, so the end follows the last audio.
    if (m_parts.frames)
        m_parts.frames->stop();
    if (m_engine) {
        m_engine->end();
        m_engine.reset();
    }
    m_sink.reset();
    saveHistory();
}

void LiveSession::saveHistory()
{
    if (m_recordingStarted && m_parts.recorder)
        m_parts.recorder->stopRecording();
    // Copied before the state becomes idle: a listener may start the next session from that signal
    // and raise m_sessionId, yet ended() must still name this one.
    const quint64 id = m_sessionId;
    bool saved = false;
    // A session without rows leaves no history record, and ended() then reports saved as false.
    if (!m_rows || m_rows->count() == 0) {
        // Only a recording this session started is removed.
        if (m_recordingStarted && m_parts.recorder)
            m_parts.recorder->deleteRecording(m_fileName);
    } else {
        saved = PXHistoryListModel::appendToStoredList(
            PXHistoryListModel::makeNow(m_config.historyTitle, m_fileName, m_config.historyType, m_rows->rows()));
    }
    m_recordingStarted = false;
    // The routing goes back once the capture stopped and the session is
    // saved, so that its last sound is the computer's own.
    if (m_parts.route)
        m_parts.route->restoreAudioDevices();
    setState(LiveSessionState::idle);
    emit ended(id, saved);
}
