#pragma once

#include "records/LanguageListModel.h"
#include "records/PXHistoryListModel.h"
#include "speech/session/LiveEngine.h"
#include "speech/session/ServiceAnswerWatch.h"
#include "speech/session/SubtitleRows.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class Defaults;
class UserSession;
class LiveAudioRoute;
class LiveFrameSource;
class LiveRecorder;
class LiveTextTranslator;
class SentenceTranslations;

enum class LiveSessionState { idle = 0, starting = 1, running = 2, stopping = 3 };

// What one session runs with, fixed at its start.
struct LiveSessionConfig {
    LiveEngineKind engine = LiveEngineKind::cloudTranslation;
    LanguageListModel source;
    LanguageListModel target;
    bool micRelay = false; // the microphone; false: the computer's own sound
    QString historyTitle; // title of the saved record
    qint64 historyType = 0;
    // The interpreting rules put results into the rows; a window with rules
    // of its own reads the result signals instead.
    bool applyRowRules = true;
};

// The one live session of the program, shared by the live windows. A start
// gets a session id; the engine's reports, translation replies and frames
// of that session reach the rows only while it is the current session, so a
// late reply of an ended start is dropped. The session runs: audio route,
// engine start once the route is in place (a route that cannot be made
// ends the start with its reason, as a refused engine does), on ready the
// recording (named after the start in whole Unix seconds), the one-second
// clock, capture and frame forwarding; the stop
// stops the clock, capture and engine, stops the recording and saves a
// history record of the rows, or deletes its own recording when there are
// none and it heard no sound (a session that had sound keeps its recording,
// saved without lines), and then restores the route. Stop and save run once
// per session. A save that fails keeps the record beside the recording (or,
// when that cannot be written, where the record keeper puts it) and says
// so; so does a recording that could not be written, a service that hears
// sound and does not answer, and (once a session) sentences that could not
// be translated. A recording that stops taking sound
// (a full disk) is told at once; the session goes on. The record of a
// session that could not be saved stays here until it is saved again
// (retrySave) or to a file the user chose (saveUnsavedTo).
//
// GUI thread only.
class LiveSession : public QObject {
    Q_OBJECT
public:
    using EngineFactory = std::function<std::unique_ptr<LiveEngine>(LiveEngineKind)>;
    struct Parts {
        EngineFactory engines;
        std::shared_ptr<LiveAudioRoute> route;
        std::shared_ptr<LiveFrameSource> frames;
        std::shared_ptr<LiveRecorder> recorder;
        std::shared_ptr<LiveTextTranslator> translator;
        // Sends one live-share message (the share socket).
        std::function<void(const QString&)> share;
        // Speaks a translation aloud, blocking until it was played; called
        // off the GUI thread.
        std::function<void(const QString&)> speaker;
    };

    // The records are saved for the user stored in the settings.
    explicit LiveSession(Defaults& defaults, QObject* parent = nullptr);
    ~LiveSession() override;

    // A sign-out stops the running session while its user is still known,
    // and saves it at once, so that its record is saved for that user.
    void stopOnSignOut(UserSession& users);

    void setParts(Parts parts);
    const Parts& parts() const { return m_parts; }

    // Starts a session feeding the rows (cleared first). False, with nothing
    // changed, while another session is not idle or when no engine of the
    // kind is available.
    bool start(const LiveSessionConfig& config, SubtitleRows* rows);
    // Runs the stop sequence of the current session; nothing when idle.
    // Capture and clock stop at once; a session whose engine still waits
    // for the answers to the last audio, or whose final texts still wait
    // for their translation, stays in the stopping state until they are in
    // (at most kStopWaitMs), then it is saved and goes idle.
    void stop();
    static constexpr int kStopWaitMs = 16000;
    // Saves a stop still waiting for the last answers with what came, now.
    void saveWaitingStop()
    {
        if (m_draining)
            completeStop();
    }
    // How long a stop waits for the engine's last answers (tests shorten it).
    void setStopWait(int ms) { m_stopWait.setInterval(ms); }

    bool isActive() const { return m_state != LiveSessionState::idle; }
    LiveSessionState state() const { return m_state; }
    quint64 sessionId() const { return m_sessionId; }
    const LiveSessionConfig& config() const { return m_config; }
    // Recording name of the session; empty until the engine was ready.
    QString fileName() const { return m_fileName; }
    int timeStr() const { return m_timeStr; }
    // Why the engine ended the session, for the user; empty when it gave no reason.
    QString interruptionMessage() const { return m_interruption; }
    SubtitleRows* rows() const { return m_rows.data(); }
    // Whether the last stop could not save the session's record.
    bool saveFailed() const { return m_saveFailed; }
    // The record of the last session that could not be saved, and its
    // session id (0 when every session was saved).
    const std::optional<PXHistoryListModel>& unsavedRecord() const { return m_unsaved; }
    quint64 unsavedSessionId() const { return m_unsaved ? m_unsavedId : 0; }
    // Saves the unsaved record in the saved-session list now (space may have
    // been freed); true when it was, and it is then no longer unsaved
    // (unsavedSaved tells).
    bool retrySave();
    // Writes the unsaved record (its JSON, as kept beside a recording) to a
    // file the user chose; true when written whole. It stays unsaved in the
    // list, so the list's save can still be tried again (and the next start
    // still saves it). The file where the record is kept until then is not
    // a place for the user's copy (it goes once the session is saved): false.
    bool saveUnsavedTo(const QString& path);
    // Whether the path is the file where the unsaved record is kept until
    // it is saved (beside its recording, or its note).
    bool isKeptUnsavedFile(const QString& path) const;
    // Where the record of a session that could not be saved is kept when
    // it cannot be written beside its recording either (a folder on another
    // disk, which the next start reads): it writes the record and returns
    // the file's path, or empty when that failed too.
    using RecordKeeper = std::function<QString(const PXHistoryListModel&)>;
    void setRecordKeeper(RecordKeeper keeper) { m_recordKeeper = std::move(keeper); }
    // What the user is told when the recording stops taking sound.
    static QString recordingStoppedMessage();
    // What the user is told as the session starts when its recording could
    // not be made (the recorder's problem, naming the file).
    static QString recordingNotMadeMessage(const QString& problem);
    // How long sound may go in without an answer of the service before the
    // user is told (tests shorten it).
    void setAnswerTimeout(int ms) { m_answerTimeoutMs = ms; }
    static constexpr int kDefaultAnswerTimeoutMs = 15000;

    // "00:MM:SS" below an hour, "HH:MM:SS" from then on.
    static QString clockText(int seconds);

    // One clock tick (the timer calls it every second).
    void tickElapsedTime();

signals:
    void stateChanged(LiveSessionState state);
    void tick(int seconds);
    // Every engine result of the current session, as reported.
    void resultReceived(const QString& text, const QString& translation, bool isFinal);
    void textReceived(const QString& text, bool isFinal);
    // The engine's connection was lost or its key refused: the session is
    // stopped and saved right after this signal (once); a window runs its
    // usual stop on it.
    void interrupted();
    // Why the engine ended or could not start, for the user; it comes just
    // before interrupted when the engine said why (interruptionMessage() then
    // holds it too).
    void failed(const QString& message);
    // After the stop: the record saved (true) or none (false).
    void ended(quint64 sessionId, bool saved);
    // Something the user of the session must learn: the service does not
    // answer, the record or the recording could not be written.
    void warning(quint64 sessionId, const QString& message);
    // A row of the session's rows now holds a sentence's final text (its
    // position in the rows and the row as it would be saved, were the
    // session to end now: a final text whose translation is still on its
    // way is marked untranslated and carries no translation); from the
    // engine's ready until the session is saved, whatever window rules the
    // rows. Interim texts do not come here.
    void rowFinished(int position, const PXTranslationHistoryDetailsModel& row);
    // The record of a session that could not be saved at its end (the
    // recording's name) is in the saved-session list now.
    void unsavedSaved(const QString& fileName);

private:
    class Sink;
    friend class Sink;
    // The route is in place (problem empty) or cannot be made.
    void onRouted(quint64 id, const QString& problem);
    void onRouteFailed(quint64 id, const QString& problem);
    void onReady(quint64 id);
    void onResult(quint64 id, const QString& text, const QString& translation, bool isFinal);
    void onText(quint64 id, const QString& text, bool isFinal);
    void onLost(quint64 id);
    void onFailed(quint64 id, const QString& message);
    void onStopped(quint64 id);
    // Results are taken while running and while a stop waits for the last answers.
    bool takesResults() const;
    // The end of the stop: the engine goes, the sentences still waiting for
    // a translation are finished without one, and the record is saved.
    void completeStop();
    // The translations of the session's recognised texts, made with its
    // first text.
    SentenceTranslations* translations();
    // A stop that waits ends once the engine and the translations are done.
    void completeStopWhenDone();
    // Tells, once a session, that sentences could not be translated.
    void tellUntranslated(const QString& reason);
    void startInterpreting();
    void setState(LiveSessionState state);
    void saveHistory();
    // Notes an answer of the engine; checks for a service that hears sound
    // and does not answer.
    void noteAnswer();
    void checkAnswers();
    // Tells, once, that the recording stopped taking sound.
    void checkRecording();
    // Tells at once that the session's recording could not be made.
    void tellRecordingNotMade();
    // Keeps an unsaved record beside the recording; what the user is told.
    QString keepUnsaved(const PXHistoryListModel& record);
    // A row of the session's rows was finished.
    void onRowFinished(int index);

    Defaults& m_defaults;
    Parts m_parts;
    LiveSessionConfig m_config;
    LiveSessionState m_state = LiveSessionState::idle;
    quint64 m_sessionId = 0;
    QString m_fileName;
    QString m_interruption;
    bool m_recordingStarted = false;
    int m_timeStr = 0;
    QPointer<SubtitleRows> m_rows;
    QMetaObject::Connection m_rowsFinished;
    std::shared_ptr<LiveEngine> m_engine;
    // Set once the engine was started (after the route).
    std::shared_ptr<Sink> m_sink;
    bool m_draining = false;
    // The engine's connection has ended: a stop has no answers to wait for.
    bool m_engineGone = false;
    QTimer m_stopWait;
    // While a stop waits: the engine has given its last answers.
    bool m_engineDone = false;
    QPointer<SentenceTranslations> m_translations;
    bool m_untranslatedTold = false;
    QTimer m_clock;
    std::shared_ptr<ServiceAnswerWatch> m_answers;
    QTimer m_answerCheck;
    int m_answerTimeoutMs = kDefaultAnswerTimeoutMs;
    bool m_silenceTold = false;
    bool m_saveFailed = false;
    bool m_recordingStopTold = false;
    bool m_recordingProblemTold = false;
    std::optional<PXHistoryListModel> m_unsaved;
    quint64 m_unsavedId = 0;
    // Where the unsaved record is kept until it is saved; empty when nowhere.
    QString m_unsavedKept;
    RecordKeeper m_recordKeeper;
};
