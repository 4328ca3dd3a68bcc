#include "program/UnfinishedRecording.h"

#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "platform/core/StateFileLock.h"
#include "platform/core/StoredFile.h"
#include "records/PXHistoryListModel.h"
#include "records/SavedSessionStore.h"
#include "records/UserKeys.h"
#include "speech/audio/CafFile.h"
#include "speech/session/LiveSession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <optional>

namespace {

void writeNote(const QJsonObject& note)
{
    StoredFile::write(UnfinishedRecording::notePath(), QJsonDocument(note).toJson(QJsonDocument::Compact),
        QStringLiteral("recording note"));
}

// The lock of the note this process holds while its session records (made
// again when the state folder changed).
StateFileLock& noteLock()
{
    static std::unique_ptr<StateFileLock> lock;
    const QString path = UnfinishedRecording::notePath();
    if (!lock || lock->statePath() != path)
        lock = std::make_unique<StateFileLock>(path);
    return *lock;
}

bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString besidePath(const QString& recording, const QString& fileName)
{
    return QFileInfo(recording).absolutePath() + QLatin1Char('/') + fileName + QStringLiteral(".json");
}

// The record a session that could not be saved left beside its recording;
// none when there is none or it is not that session's record.
std::optional<PXHistoryListModel> besideRecord(const QString& recording, const QString& fileName)
{
    QFile file(besidePath(recording, fileName));
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024 * 1024)
        return std::nullopt;
    std::optional<PXHistoryListModel> record
        = PXHistoryListModel::fromJson(QJsonDocument::fromJson(file.readAll()).object());
    if (!record || record->fileName != fileName)
        return std::nullopt;
    return record;
}

// Whether a saved session of the list names the recording (heads only).
bool listNames(SavedSessionStore& store, const QString& fileName)
{
    for (const SavedSessionStore::Entry& entry : store.entries()) {
        if (entry.head && entry.head->fileName == fileName)
            return true;
    }
    return false;
}

}

QString UnfinishedRecording::notePath()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral("/recording.json");
}

QString UnfinishedRecording::keptNotePath(const QString& fileName)
{
    return QFileInfo(notePath()).absolutePath() + QStringLiteral("/recording-") + fileName + QStringLiteral(".json");
}

namespace {
// At a session's end: its note goes once the record is saved; a session that
// could not be saved keeps it under its own name, so that the next session's
// note does not replace it and the next start saves it.
void keepOrRemoveNote(const LiveSession& session)
{
    const QString note = UnfinishedRecording::notePath();
    if (!session.saveFailed() || !isPlainName(session.fileName()) || !QFile::exists(note)) {
        QFile::remove(note);
        return;
    }
    const QString kept = UnfinishedRecording::keptNotePath(session.fileName());
    QFile::remove(kept);
    if (QFile::rename(note, kept))
        Log::line(QStringLiteral("the note of an unsaved session is kept: ") + kept);
    else
        Log::line(QStringLiteral("the note of an unsaved session stays: ") + note);
}
}

void UnfinishedRecording::watch(LiveSession& session, Defaults& defaults, const QString& recordingsFolder)
{
    QObject::connect(&session, &LiveSession::stateChanged, &session,
        [&session, &defaults, recordingsFolder](LiveSessionState state) {
            if (state == LiveSessionState::running && !session.fileName().isEmpty()) {
                if (!noteLock().tryLock()) {
                    // Another running copy records and owns the note, or
                    // the note's lock cannot be made where it goes.
                    if (noteLock().refusal() == StateFileLock::Refusal::held)
                        Log::line(QStringLiteral("the recording note belongs to another running copy; this "
                                                 "session's recording is not noted"));
                    else
                        Log::line(QStringLiteral("the recording note's lock cannot be used (%1); this session's "
                                                 "recording is not noted")
                                      .arg(noteLock().refusalText()));
                    return;
                }
                writeNote(QJsonObject {
                    { QStringLiteral("fileName"), session.fileName() },
                    { QStringLiteral("path"),
                        recordingsFolder + QLatin1Char('/') + session.fileName() + QStringLiteral(".caf") },
                    { QStringLiteral("list"), PersistKeys::historyListKey(defaults).key },
                    { QStringLiteral("type"), session.config().historyType },
                });
            } else if (state == LiveSessionState::idle && noteLock().isLocked()) {
                // A note kept under the session's own name is no longer
                // this process's: the next start may take it over.
                keepOrRemoveNote(session);
                noteLock().unlock();
            }
        });
}

UnfinishedRecording::Outcome UnfinishedRecording::recover(Defaults& defaults)
{
    Outcome outcome = Outcome::none;
    if (QFile::exists(notePath())) {
        // The note's owner holds its lock while it records: a running copy's
        // recording is left alone, and of two starts only the one that takes
        // the lock deals with a note whose owner is gone.
        StateFileLock& lock = noteLock();
        if (lock.tryLock()) {
            // Read under the lock: another start may have dealt with it.
            outcome = recoverNote(defaults, notePath());
            lock.unlock();
        } else if (lock.refusal() == StateFileLock::Refusal::held) {
            Log::line(QStringLiteral("the recording note belongs to a running copy; left alone"));
            outcome = Outcome::ownerRunning;
        } else {
            Log::line(
                QStringLiteral("the recording note's lock cannot be used (%1); left alone").arg(lock.refusalText()));
            outcome = Outcome::ownerRunning;
        }
    }
    // Notes of sessions that could not be saved: no process owns them, and
    // of two starts the one that takes a note's lock deals with it.
    const QDir folder(QFileInfo(notePath()).absolutePath());
    const QStringList kept = folder.entryList({ QStringLiteral("recording-*.json") }, QDir::Files, QDir::Name);
    for (const QString& name : kept) {
        StateFileLock keptLock(folder.filePath(name));
        if (!keptLock.tryLock())
            continue;
        const Outcome one = recoverNote(defaults, folder.filePath(name));
        if (outcome == Outcome::none)
            outcome = one;
        if (!QFile::exists(folder.filePath(name)))
            QFile::remove(keptLock.lockPath());
    }
    return outcome;
}

UnfinishedRecording::Outcome UnfinishedRecording::recoverNote(Defaults& defaults, const QString& notePath)
{
    QFile file(notePath);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::none;
    const QJsonObject note = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    const QString fileName = note.value(QStringLiteral("fileName")).toString();
    const QString path = note.value(QStringLiteral("path")).toString();
    const QString list = note.value(QStringLiteral("list")).toString();
    // Only the file the note names, by its own name, in an absolute folder.
    const bool named = isPlainName(fileName) && QDir::isAbsolutePath(path)
        && QFileInfo(path).fileName() == fileName + QStringLiteral(".caf");
    if (!named || list.isEmpty()) {
        QFile::remove(notePath);
        return Outcome::none;
    }
    SavedSessionStore store(defaults, list);
    const std::optional<PXHistoryListModel> beside = besideRecord(path, fileName);
    Outcome outcome = Outcome::none;
    if (listNames(store, fileName)) {
        outcome = Outcome::alreadySaved;
    } else if (beside) {
        // The record a session could not save, with its lines.
        if (!store.append(beside->toJson())) {
            Log::line(QStringLiteral("an unsaved session could still not be saved: ") + fileName);
            return Outcome::none;
        }
        Log::line(QStringLiteral("an unsaved session was saved: ") + fileName);
        outcome = Outcome::saved;
    } else if (!QFileInfo(path).isFile()) {
        outcome = Outcome::none;
    } else if (const qint64 frames = mendCaf(path); frames > 0) {
        bool isNumber = false;
        const qint64 started = fileName.toLongLong(&isNumber);
        const QDateTime when = isNumber ? QDateTime::fromSecsSinceEpoch(started) : QFileInfo(path).birthTime();
        const QString text
            = (when.isValid() ? when : QFileInfo(path).lastModified()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        PXHistoryListModel session;
        session.timeStr = isNumber ? double(started) : double(QDateTime::currentSecsSinceEpoch());
        session.title = text;
        session.time = text;
        session.fileName = fileName;
        session.type = note.value(QStringLiteral("type")).toInteger();
        if (!store.append(session.toJson())) {
            // The note stays: the next start tries again.
            Log::line(QStringLiteral("an unfinished recording could not be saved as a session: ") + fileName);
            return Outcome::none;
        }
        Log::line(QStringLiteral("an unfinished recording was saved as a session: ") + fileName);
        outcome = Outcome::saved;
    } else if (frames == 0) {
        QFile::remove(path);
        Log::line(QStringLiteral("an unfinished recording without sound was removed: ") + fileName);
        outcome = Outcome::removed;
    } else {
        // Not one of our recordings, or it cannot be read: not ours to remove.
        Log::line(
            QStringLiteral("the file a recording note names is not a recording that reads; left as it is: ") + path);
        outcome = Outcome::kept;
    }
    if (beside && outcome != Outcome::none)
        QFile::remove(besidePath(path, fileName));
    QFile::remove(notePath);
    return outcome;
}

qint64 UnfinishedRecording::mendCaf(const QString& path)
{
    return CafFile::mendLength(path);
}
