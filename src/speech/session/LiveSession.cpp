#include "speech/session/LiveSession.h"

#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "platform/core/Queue.h"
#include "platform/core/StoredFile.h"
#include "records/PXHistoryListModel.h"
#include "records/SavedSessionKey.h"
#include "records/UserKeys.h"
#include "records/UserSession.h"
#include "speech/session/LiveAudioRoute.h"
#include "speech/session/LiveFrameSource.h"
#include "speech/session/LiveRecorder.h"
#include "speech/session/LiveTextTranslator.h"
#include "speech/session/SentenceTranslations.h"
#include "speech/session/SubtitleRows.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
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
        post([](LiveSession* s, quint64 id) { s->onLost(id); });
    }
    void engineFailed(const QString& message) override
    {
        post([message](LiveSession* s, quint64 id) { s->onFailed(id, message); });
    }
    void engineStopped() override
    {
        post([](LiveSession* s, quint64 id) { s->onStopped(id); });
    }

private:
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

LiveSession::LiveSession(Defaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &LiveSession::tickElapsedTime);
    m_answerCheck.setInterval(250);
    connect(&m_answerCheck, &QTimer::timeout, this, [this] {
        checkAnswers();
        checkRecording();
    });
    m_stopWait.setSingleShot(true);
    m_stopWait.setInterval(kStopWaitMs);
    connect(&m_stopWait, &QTimer::timeout, this, [this] {
        Log::line(QStringLiteral("the last answers or translations did not all come; saving what came"));
        completeStop();
    });
}

void LiveSession::stopOnSignOut(UserSession& users)
{
    QObject::connect(&users, &UserSession::aboutToSignOut, this, [this] {
        stop();
        // Saved now, while its user is known: what is still to come waits
        // for nobody.
        saveWaitingStop();
    });
}

LiveSession::~LiveSession()
{
    if (isActive())
        stop();
    if (m_draining)
        completeStop();
}

void LiveSession::setParts(Parts parts)
{
    m_parts = std::move(parts);
}

QString LiveSession::clockText(int s)
{
    if (s < 0)
        s = 0;
    if (s < 3600)
        return QString::asprintf("00:%02d:%02d", s / 60, s % 60);
    return QString::asprintf("%02d:%02d:%02d", s / 3600, (s % 3600) / 60, s % 60);
}

void LiveSession::setState(LiveSessionState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

bool LiveSession::start(const LiveSessionConfig& config, SubtitleRows* rows)
{
    if (isActive())
        return false;
    std::unique_ptr<LiveEngine> engine = m_parts.engines ? m_parts.engines(config.engine) : nullptr;
    if (!engine) {
        Log::line(QStringLiteral("没有可用的识别引擎"));
        return false;
    }
    ++m_sessionId;
    m_interruption.clear();
    m_engineGone = false;
    m_config = config;
    m_rows = rows;
    m_fileName.clear();
    m_recordingStarted = false;
    m_timeStr = 0;
    m_untranslatedTold = false;
    m_saveFailed = false;
    m_silenceTold = false;
    m_recordingStopTold = false;
    m_recordingProblemTold = false;
    m_answers = std::make_shared<ServiceAnswerWatch>();
    setState(LiveSessionState::starting);
    disconnect(m_rowsFinished);
    if (m_rows) {
        m_rows->clear();
        m_rowsFinished = connect(m_rows, &SubtitleRows::rowFinished, this, &LiveSession::onRowFinished);
    }

    m_engine = std::move(engine);
    m_sink.reset();
    // The engine starts once the sound goes where the session hears it; a
    // slow sound server delays it, and a stop meanwhile ends the start.
    const quint64 id = m_sessionId;
    QPointer<LiveSession> self = this;
    const LiveAudioRoute::Done routed = [self, id](const QString& problem) {
        if (self)
            self->onRouted(id, problem);
    };
    if (!m_parts.route)
        onRouted(id, {});
    else if (config.micRelay)
        m_parts.route->restoreAudioDevices(routed);
    else
        m_parts.route->switchToSystemCapture(routed);
    return true;
}

void LiveSession::onRouted(quint64 id, const QString& problem)
{
    if (id != m_sessionId || m_state != LiveSessionState::starting || !m_engine || m_sink)
        return;
    if (!problem.isEmpty()) {
        // Told once the start has returned, as an engine's refusal is.
        QPointer<LiveSession> self = this;
        Queue::main([self, id, problem] {
            if (self)
                self->onRouteFailed(id, problem);
        });
        return;
    }
    m_sink = std::make_shared<Sink>(this, m_sessionId);
    m_engine->start(m_config.source, m_config.target, m_sink);
}

void LiveSession::onRouteFailed(quint64 id, const QString& problem)
{
    if (id != m_sessionId || m_state != LiveSessionState::starting)
        return;
    Log::line(QStringLiteral("the session cannot start: ") + problem);
    m_interruption = problem;
    m_engineGone = true;
    emit failed(problem);
    emit interrupted();
    stop();
}

void LiveSession::onReady(quint64 id)
{
    if (id != m_sessionId || m_state != LiveSessionState::starting)
        return;
    startInterpreting();
}

void LiveSession::startInterpreting()
{
    m_fileName = QString::number(QDateTime::currentSecsSinceEpoch());
    m_timeStr = 0;
    m_clock.start();
    if (m_parts.recorder) {
        m_parts.recorder->startRecording(m_fileName);
        m_recordingStarted = true;
    }
    setState(LiveSessionState::running);
    tellRecordingNotMade();
    m_answers->reset();
    m_answerCheck.start();
    if (m_parts.frames) {
        std::shared_ptr<LiveEngine> engine = m_engine;
        std::shared_ptr<ServiceAnswerWatch> answers = m_answers;
        m_parts.frames->start([engine, answers](const QByteArray& frame) {
            answers->frame(frame);
            if (engine)
                engine->write(frame);
        });
    }
}

void LiveSession::onRowFinished(int index)
{
    if (m_state != LiveSessionState::running && m_state != LiveSessionState::stopping)
        return;
    const PXTranslationHistoryDetailsModel* shown = m_rows ? m_rows->rowAt(index) : nullptr;
    if (!shown)
        return;
    PXTranslationHistoryDetailsModel row = *shown;
    // A final text whose translation is still on its way is kept as it
    // would be saved if the translation never came (the process ended
    // meanwhile): marked untranslated, without the translation of an
    // interim text the row may show meanwhile. The translation, when it
    // comes, finishes the row again.
    if (m_translations && m_translations->awaitsTranslation(row.index))
        row.markUntranslated();
    emit rowFinished(index, row);
}

void LiveSession::tickElapsedTime()
{
    ++m_timeStr;
    emit tick(m_timeStr);
}

void LiveSession::onResult(quint64 id, const QString& text, const QString& translation, bool isFinal)
{
    if (id != m_sessionId || !takesResults())
        return;
    noteAnswer();
    // A translation of white space is none; a final text that came without
    // one (none, an empty or a blank one) failed to be translated: its row
    // is marked, the user told, and nothing of it is spoken.
    const QString translated = translation.trimmed().isEmpty() ? QString() : translation;
    const bool untranslated = isFinal && translated.isEmpty() && !text.trimmed().isEmpty();
    const bool rules = m_config.applyRowRules && m_rows;
    if (rules) {
        if (isFinal)
            m_rows->handleTranslationFinal(text, translated, untranslated);
        else
            m_rows->handleTranslationPartial(text, translated);
    }
    emit resultReceived(text, translated, isFinal);
    if (rules && untranslated) {
        Log::line(QStringLiteral("a sentence came without its translation, it keeps its recognised text"));
        tellUntranslated(QString());
    }
}

void LiveSession::onText(quint64 id, const QString& text, bool isFinal)
{
    if (id != m_sessionId || !takesResults())
        return;
    noteAnswer();
    emit textReceived(text, isFinal);
    if (!m_config.applyRowRules || !m_parts.translator || text.isEmpty() || !m_rows)
        return;
    translations()->add(text, isFinal);
}

SentenceTranslations* LiveSession::translations()
{
    if (!m_translations) {
        m_translations = new SentenceTranslations(m_parts.translator, m_rows, m_config.source, m_config.target, this);
        connect(m_translations, &SentenceTranslations::failed, this, &LiveSession::tellUntranslated);
        connect(m_translations, &SentenceTranslations::settled, this, [this] {
            if (m_draining)
                completeStopWhenDone();
        });
    }
    return m_translations;
}

void LiveSession::tellUntranslated(const QString& reason)
{
    if (m_untranslatedTold)
        return;
    // Said once; the sentences keep their recognised text, marked.
    m_untranslatedTold = true;
    QString message = QStringLiteral("部分句子未能翻译，已标为“未翻译”，原文照常显示和保存");
    if (!reason.isEmpty())
        message += QStringLiteral("（") + reason + QStringLiteral("）");
    emit warning(m_sessionId, message);
}

void LiveSession::onFailed(quint64 id, const QString& message)
{
    if (id != m_sessionId || (m_state != LiveSessionState::starting && m_state != LiveSessionState::running))
        return;
    m_interruption = message;
    emit failed(message);
}

void LiveSession::onLost(quint64 id)
{
    if (id == m_sessionId && m_draining) {
        // The connection went while the stop waited for its answers: no
        // more come.
        m_engineDone = true;
        completeStopWhenDone();
        return;
    }
    if (id != m_sessionId || (m_state != LiveSessionState::starting && m_state != LiveSessionState::running))
        return;
    m_engineGone = true;
    // The window returns to idle through its usual stop; without one the
    // session stops here.
    emit interrupted();
    stop();
}

bool LiveSession::takesResults() const
{
    return m_state == LiveSessionState::running || (m_state == LiveSessionState::stopping && m_draining);
}

void LiveSession::onStopped(quint64 id)
{
    if (id == m_sessionId && m_draining) {
        m_engineDone = true;
        completeStopWhenDone();
    }
}

void LiveSession::completeStopWhenDone()
{
    if (m_engineDone && !(m_translations && m_translations->waiting()))
        completeStop();
}

void LiveSession::stop()
{
    if (m_state == LiveSessionState::idle || m_state == LiveSessionState::stopping)
        return;
    const bool wasRunning = m_state == LiveSessionState::running;
    setState(LiveSessionState::stopping);
    m_clock.stop();
    m_answerCheck.stop();
    if (m_parts.frames)
        m_parts.frames->stop();
    // The answers to the audio already sent still come: the sentence being
    // spoken at the stop is kept whole; so do the translations of the final
    // texts already recognised.
    const bool engineWaits = wasRunning && !m_engineGone && m_engine && m_engine->finish();
    if (engineWaits || (m_translations && m_translations->waiting())) {
        m_draining = true;
        m_engineDone = !engineWaits;
        m_stopWait.start();
        return;
    }
    completeStop();
}

void LiveSession::completeStop()
{
    m_draining = false;
    m_stopWait.stop();
    // An engine that never started (the route was not in place yet) has
    // nothing to end.
    if (m_engine && m_sink)
        m_engine->end();
    m_engine.reset();
    m_sink.reset();
    if (SentenceTranslations* translations = m_translations.data()) {
        m_translations.clear();
        translations->finishAll();
        // It may be telling of its last answer just now.
        translations->deleteLater();
    }
    saveHistory();
}

void LiveSession::noteAnswer()
{
    m_silenceTold = false;
    if (m_answers)
        m_answers->answered();
}

void LiveSession::checkAnswers()
{
    if (m_state != LiveSessionState::running || !m_answers || m_silenceTold)
        return;
    if (m_answers->unansweredFor() < m_answerTimeoutMs)
        return;
    // Said once until the service answers again; the session goes on, and
    // its recording is kept.
    m_silenceTold = true;
    Log::line(QStringLiteral("the speech service gives no result while sound goes in"));
    emit warning(
        m_sessionId, QStringLiteral("语音服务没有应答，暂时没有识别结果，请检查网络或稍后重试；本次录音会保留"));
}

namespace {
// A session record as the file kept beside its recording, or saved where the
// user chose, holds it (and a later start reads it back).
QByteArray recordText(const PXHistoryListModel& record)
{
    return QJsonDocument(record.toJson().toObject()).toJson();
}
}

QString LiveSession::recordingStoppedMessage()
{
    return QStringLiteral("磁盘已满，录音已停止（已录下的部分会保留）；识别的文字仍会显示，结束时会尝试保存");
}

QString LiveSession::recordingNotMadeMessage(const QString& problem)
{
    return problem + QStringLiteral("；识别的文字仍会显示，结束时会尝试保存");
}

void LiveSession::tellRecordingNotMade()
{
    const QString problem = m_recordingStarted && m_parts.recorder ? m_parts.recorder->recordingProblem() : QString();
    if (problem.isEmpty() || m_state != LiveSessionState::running)
        return;
    // Said now, while the session goes on with its rows; not again at its end.
    m_recordingProblemTold = true;
    emit warning(m_sessionId, recordingNotMadeMessage(problem));
}

void LiveSession::checkRecording()
{
    if (m_state != LiveSessionState::running || m_recordingStopTold || !m_recordingStarted || !m_parts.recorder)
        return;
    if (!m_parts.recorder->writeFailing())
        return;
    // Said once; the session goes on, and its rows are kept for the save.
    m_recordingStopTold = true;
    Log::line(QStringLiteral("the recording stopped taking sound (its file cannot be written)"));
    emit warning(m_sessionId, recordingStoppedMessage());
}

bool LiveSession::retrySave()
{
    if (!m_unsaved)
        return false;
    if (!PersistKeys::historyListKey(m_defaults).append(*m_unsaved)) {
        Log::line(QStringLiteral("the unsaved session could still not be saved"));
        return false;
    }
    const QString fileName = m_unsaved->fileName;
    Log::line(QStringLiteral("the unsaved session is saved now: ") + fileName);
    m_unsaved.reset();
    emit unsavedSaved(fileName);
    return true;
}

bool LiveSession::isKeptUnsavedFile(const QString& path) const
{
    if (!m_unsaved || m_unsavedKept.isEmpty() || path.isEmpty())
        return false;
    const QFileInfo chosen(path);
    const QFileInfo kept(m_unsavedKept);
    if (chosen.absoluteFilePath() == kept.absoluteFilePath())
        return true;
    return chosen.exists() && kept.exists() && chosen.canonicalFilePath() == kept.canonicalFilePath();
}

bool LiveSession::saveUnsavedTo(const QString& path)
{
    if (!m_unsaved || path.isEmpty())
        return false;
    if (isKeptUnsavedFile(path)) {
        Log::line(QStringLiteral("the unsaved session is not written over the file that keeps it until it is saved"));
        return false;
    }
    StoredFile::Failure failure;
    const bool written = StoredFile::replace(path, recordText(*m_unsaved), StoredFile::Access::ownerOnly, &failure);
    if (!written)
        Log::line(QStringLiteral("the unsaved session could not be written to the chosen file (errno %1)")
                      .arg(failure.error));
    return written;
}

namespace {
// A path as the user knows it: the home folder as "~".
QString shownPath(const QString& path)
{
    const QString home = QDir::homePath();
    if (!home.isEmpty() && home != QStringLiteral("/") && path.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + path.mid(home.size());
    return QDir::toNativeSeparators(path);
}
}

QString LiveSession::keepUnsaved(const PXHistoryListModel& record)
{
    m_saveFailed = true;
    // Kept for a save once space is freed, whatever happens to the rows.
    m_unsaved = record;
    m_unsavedId = m_sessionId;
    const QString folder = shownPath(PersistKeys::historyListKey(m_defaults).store().folder());
    QString kept = m_parts.recorder && m_recordingStarted
        ? m_parts.recorder->writeBeside(m_fileName, QStringLiteral("json"), recordText(record))
        : QString();
    // The recordings' disk is full too: the record goes where there is room.
    if (kept.isEmpty() && m_recordingStarted && m_recordKeeper)
        kept = m_recordKeeper(record);
    m_unsavedKept = kept;
    QString message = QStringLiteral("会话未能保存：无法写入 ") + folder + QStringLiteral("。");
    if (!kept.isEmpty())
        message += QStringLiteral("文字记录已另存到 ") + shownPath(kept) + QStringLiteral("，下次启动时会再次保存。");
    else if (!record.models.isEmpty())
        message += QStringLiteral("文字记录也无法另存（磁盘已满或不可写）。");
    else
        message += QStringLiteral("下次启动时会再次保存录音。");
    Log::line(QStringLiteral("the session could not be saved: ") + message);
    return message;
}

void LiveSession::saveHistory()
{
    if (m_recordingStarted && m_parts.recorder)
        m_parts.recorder->stopRecording();
    const quint64 id = m_sessionId;
    const QString recordingProblem
        = m_recordingStarted && m_parts.recorder ? m_parts.recorder->recordingProblem() : QString();
    QStringList told { m_recordingProblemTold ? QString() : recordingProblem };
    const bool hasRows = m_rows && m_rows->count() > 0;
    const bool hadSound = m_recordingStarted && m_answers && m_answers->hadSound();
    bool saved = false;
    if (!hasRows && !hadSound) {
        // Only a recording this session started is removed.
        if (m_recordingStarted && m_parts.recorder)
            m_parts.recorder->deleteRecording(m_fileName);
    } else if (!hasRows && !recordingProblem.isEmpty()) {
        // Sound and no rows, and a recording that could not be written:
        // nothing worth a session; whatever was written stays.
    } else {
        // A session that had sound and no rows (its service did not answer)
        // keeps its recording as a session without lines.
        const PXHistoryListModel record = PXHistoryListModel::makeNow(m_config.historyTitle, m_fileName,
            m_config.historyType, hasRows ? m_rows->rows() : QList<PXTranslationHistoryDetailsModel>());
        saved = PersistKeys::historyListKey(m_defaults).append(record);
        if (!saved)
            told << keepUnsaved(record);
    }
    m_recordingStarted = false;
    // The routing goes back once the capture stopped and the session is
    // saved, so that its last sound is the computer's own. The session does
    // not wait for it: a start after this one routes after it.
    if (m_parts.route)
        m_parts.route->restoreAudioDevices({});
    setState(LiveSessionState::idle);
    told.removeAll(QString());
    if (!told.isEmpty())
        emit warning(id, told.join(QLatin1Char('\n')));
    emit ended(id, saved);
}
