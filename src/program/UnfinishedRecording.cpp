#include "program/UnfinishedRecording.h"

#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"
#include "platform/core/StateFileLock.h"
#include "platform/core/StoredFile.h"
#include "records/PXHistoryListModel.h"
#include "records/SavedSessionStore.h"
#include "records/UserKeys.h"
#include "speech/audio/CafFile.h"
#include "speech/session/LiveRowsJournal.h"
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
#include <vector>

namespace {

// A note's mark for a session saved before the journal of its rows read: the
// rows are added to it once they read.
const QString kRowsToAdd = QStringLiteral("rowsToAdd");
// No note is this long.
constexpr qint64 kMostNoteBytes = 64 * 1024 * 1024;

// A recording note this process holds: its lock, what it says and, while
// its session runs, the journal of the session's finished rows.
struct HeldNote {
    std::unique_ptr<StateFileLock> lock;
    QJsonObject note;
    QString fileName;
    std::unique_ptr<LiveRowsJournal> rows;
};

// The note of the running session (one session at a time), and the notes of
// sessions that could not be saved whose record this process still holds
// (LiveSession::unsavedRecord), so that no other start saves them meanwhile.
struct OwnNotes {
    HeldNote running;
    std::vector<HeldNote> waiting;
};

OwnNotes& ownNotes()
{
    static OwnNotes own;
    return own;
}

bool writeNote(const QString& path, const QJsonObject& note)
{
    return StoredFile::write(
        path, QJsonDocument(note).toJson(QJsonDocument::Compact), QStringLiteral("recording note"));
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
    QFile file;
    if (!RegularFile::open(file, besidePath(recording, fileName), QIODevice::ReadOnly, RegularFile::Links::follow)
        || file.size() > kMostNoteBytes)
        return std::nullopt;
    std::optional<PXHistoryListModel> record
        = PXHistoryListModel::fromJson(QJsonDocument::fromJson(file.readAll()).object());
    if (!record || record->fileName != fileName)
        return std::nullopt;
    return record;
}

// The saved session of the list that names the recording (heads only).
std::optional<SavedSessionStore::Entry> entryNaming(SavedSessionStore& store, const QString& fileName)
{
    for (const SavedSessionStore::Entry& entry : store.entries()) {
        if (entry.head && entry.head->fileName == fileName)
            return entry;
    }
    return std::nullopt;
}

bool listNames(SavedSessionStore& store, const QString& fileName)
{
    return entryNaming(store, fileName).has_value();
}

// What a note says; none when it does not read (said in the log unless it
// is gone).
std::optional<QJsonObject> readNote(const QString& path)
{
    QFile file;
    RegularFile::Problem problem;
    if (!RegularFile::open(file, path, QIODevice::ReadOnly, RegularFile::Links::refuse, &problem)) {
        if (!problem.missing())
            Log::line(
                QStringLiteral("a recording note does not read (%1); left as it is: %2").arg(problem.text(), path));
        return std::nullopt;
    }
    return QJsonDocument::fromJson(file.read(kMostNoteBytes)).object();
}

// The journal of a session that was dealt with goes; one that was not read
// to its end is kept aside, with the part that was not read.
void dropJournal(const QString& rowsPath, const LiveRowsJournal::Reading& journal)
{
    if (journal.state == LiveRowsJournal::Reading::State::cut)
        StoredFile::keepAside(rowsPath, QStringLiteral("session rows"));
    else
        QFile::remove(rowsPath);
}

// A journal the recovery saw but could not read.
void logUnreadJournal(const QString& rowsPath, const LiveRowsJournal::Reading& journal)
{
    Log::line(QStringLiteral("the rows of an unfinished session do not read (%1); kept for a later start: %2")
                  .arg(journal.problem, rowsPath));
}

// The session a note's recording becomes when nothing saved it: titled as
// its window titled it (by its start time for notes without a title), at its
// start time, with the rows its journal kept.
PXHistoryListModel recoveredSession(
    const QJsonObject& note, const QString& recording, const QList<PXTranslationHistoryDetailsModel>& rows)
{
    const QString fileName = note.value(QStringLiteral("fileName")).toString();
    bool isNumber = false;
    const qint64 started = fileName.toLongLong(&isNumber);
    const QDateTime when = isNumber ? QDateTime::fromSecsSinceEpoch(started) : QFileInfo(recording).birthTime();
    const QString text
        = (when.isValid() ? when : QFileInfo(recording).lastModified()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString title = note.value(QStringLiteral("title")).toString();
    PXHistoryListModel session;
    session.timeStr = isNumber ? double(started) : double(QDateTime::currentSecsSinceEpoch());
    session.title = title.isEmpty() ? text : title;
    session.time = text;
    session.fileName = fileName;
    session.type = note.value(QStringLiteral("type")).toInteger();
    session.models = rows;
    return session;
}

}

QString UnfinishedRecording::notePath()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral("/recording.json");
}

QString UnfinishedRecording::sessionNotePath(const QString& fileName)
{
    return QFileInfo(notePath()).absolutePath() + QStringLiteral("/recording-") + fileName + QStringLiteral(".json");
}

QString UnfinishedRecording::sessionRowsPath(const QString& fileName)
{
    return QFileInfo(notePath()).absolutePath() + QStringLiteral("/recording-") + fileName + QStringLiteral(".rows");
}

namespace {
// A session starts recording: its note, under its own lock, and the journal
// of its rows beside it.
void noteSession(const LiveSession& session, Defaults& defaults, const QString& recordingsFolder)
{
    HeldNote& own = ownNotes().running;
    const QString fileName = session.fileName();
    if (!isPlainName(fileName))
        return;
    auto lock = std::make_unique<StateFileLock>(UnfinishedRecording::sessionNotePath(fileName));
    if (!lock->tryLock()) {
        // Another running copy records under the same name, or the lock
        // cannot be made where the note goes.
        Log::line(QStringLiteral("the recording note's lock cannot be taken (%1); this session's recording is "
                                 "not noted")
                      .arg(lock->refusalText()));
        return;
    }
    own = HeldNote();
    own.lock = std::move(lock);
    own.fileName = fileName;
    own.note = QJsonObject {
        { QStringLiteral("fileName"), fileName },
        { QStringLiteral("path"), recordingsFolder + QLatin1Char('/') + fileName + QStringLiteral(".caf") },
        { QStringLiteral("list"), PersistKeys::historyListKey(defaults).key },
        { QStringLiteral("type"), session.config().historyType },
        { QStringLiteral("title"), session.config().historyTitle },
    };
    if (writeNote(own.lock->statePath(), own.note))
        own.rows = std::make_unique<LiveRowsJournal>(UnfinishedRecording::sessionRowsPath(fileName));
}

// The record of this process's session that could not be saved anywhere
// else, in its note; the note's path, or empty when it was not written.
QString keepRecordInNote(const PXHistoryListModel& record)
{
    HeldNote& own = ownNotes().running;
    if (!own.lock || !own.lock->isLocked() || own.fileName != record.fileName)
        return {};
    QJsonObject note = own.note;
    note.insert(QStringLiteral("record"), record.toJson());
    if (!writeNote(own.lock->statePath(), note))
        return {};
    own.note = note;
    Log::line(QStringLiteral("the record of an unsaved session is kept in its note"));
    return own.lock->statePath();
}

// The session's record is in its list: what was kept for it goes (the
// journal of its rows, the record beside its recording, its note), under
// the note's lock, which is then let go of with its file.
void settle(HeldNote& held)
{
    held.rows.reset();
    QFile::remove(UnfinishedRecording::sessionRowsPath(held.fileName));
    const QString recording = held.note.value(QStringLiteral("path")).toString();
    if (QDir::isAbsolutePath(recording) && besideRecord(recording, held.fileName))
        QFile::remove(besidePath(recording, held.fileName));
    QFile::remove(held.lock->statePath());
    held.lock->unlock();
    QFile::remove(held.lock->lockPath());
    held = HeldNote();
}

// The notes of unsaved sessions whose record this process no longer holds
// are let go of: the next start saves them.
void releaseWaiting(const LiveSession& session)
{
    std::vector<HeldNote>& waiting = ownNotes().waiting;
    const std::optional<PXHistoryListModel>& unsaved = session.unsavedRecord();
    for (auto it = waiting.begin(); it != waiting.end();) {
        if (unsaved && unsaved->fileName == it->fileName) {
            ++it;
            continue;
        }
        it->lock->unlock();
        it = waiting.erase(it);
    }
}

// At a session's end: its note goes once the record is saved; a session that
// could not be saved keeps it (with the journal of its rows), held while this
// process holds the record, and the next start saves it.
void endNote(const LiveSession& session)
{
    HeldNote& own = ownNotes().running;
    if (own.lock) {
        if (own.rows)
            own.rows->close();
        if (session.saveFailed() && session.fileName() == own.fileName && QFile::exists(own.lock->statePath())) {
            Log::line(QStringLiteral("the note of an unsaved session is kept: ") + own.lock->statePath());
            own.rows.reset();
            ownNotes().waiting.push_back(std::move(own));
            own = HeldNote();
        } else {
            settle(own);
        }
    }
    releaseWaiting(session);
}

// The record of an unsaved session went into its list after all.
void settleSaved(const QString& fileName)
{
    std::vector<HeldNote>& waiting = ownNotes().waiting;
    for (auto it = waiting.begin(); it != waiting.end(); ++it) {
        if (it->fileName == fileName) {
            settle(*it);
            waiting.erase(it);
            return;
        }
    }
    // A note this process no longer held: settled when no other copy has
    // taken it meanwhile.
    if (!isPlainName(fileName))
        return;
    HeldNote held;
    held.fileName = fileName;
    held.lock = std::make_unique<StateFileLock>(UnfinishedRecording::sessionNotePath(fileName));
    if (!QFile::exists(held.lock->statePath()) || !held.lock->tryLock())
        return;
    held.note = readNote(held.lock->statePath()).value_or(QJsonObject());
    if (held.note.value(QStringLiteral("fileName")).toString() == fileName)
        settle(held);
    else
        held.lock->unlock();
}
}

void UnfinishedRecording::watch(LiveSession& session, Defaults& defaults, const QString& recordingsFolder)
{
    session.setRecordKeeper(keepRecordInNote);
    QObject::connect(&session, &LiveSession::stateChanged, &session,
        [&session, &defaults, recordingsFolder](LiveSessionState state) {
            if (state == LiveSessionState::running && !session.fileName().isEmpty())
                noteSession(session, defaults, recordingsFolder);
            else if (state == LiveSessionState::idle)
                endNote(session);
        });
    QObject::connect(&session, &LiveSession::rowFinished, &session,
        [&session](int position, const PXTranslationHistoryDetailsModel& row) {
            HeldNote& own = ownNotes().running;
            if (own.rows && own.fileName == session.fileName())
                own.rows->append(position, row);
        });
    QObject::connect(&session, &LiveSession::unsavedSaved, &session, settleSaved);
    // The records the session held go with it: the notes stay for the next
    // start.
    QObject::connect(&session, &QObject::destroyed, [] {
        OwnNotes& own = ownNotes();
        own.running.rows.reset();
        if (own.running.lock)
            own.running.lock->unlock();
        own.running = HeldNote();
        for (HeldNote& held : own.waiting)
            held.lock->unlock();
        own.waiting.clear();
    });
}

UnfinishedRecording::Outcome UnfinishedRecording::recover(Defaults& defaults)
{
    Outcome outcome = Outcome::none;
    bool ownerRunning = false;
    // A note's owner holds its lock while it records: a running copy's
    // recording is left alone, and of two starts only the one that takes a
    // note's lock deals with it. Read under the lock: another start may
    // have dealt with it already. The lock file of a note dealt with goes
    // too, except the one earlier versions use for their single note.
    const auto recoverOne = [&](const QString& path, bool removeLockFile) {
        StateFileLock lock(path);
        if (!lock.tryLock()) {
            if (lock.refusal() == StateFileLock::Refusal::held)
                Log::line(QStringLiteral("a recording note belongs to a running copy; left alone: ") + path);
            else
                Log::line(
                    QStringLiteral("a recording note's lock cannot be used (%1); left alone").arg(lock.refusalText()));
            ownerRunning = true;
            return;
        }
        const Outcome one = recoverNote(defaults, path);
        if (outcome == Outcome::none)
            outcome = one;
        lock.unlock();
        if (removeLockFile && !QFile::exists(path))
            QFile::remove(lock.lockPath());
    };
    // The one note of earlier versions first.
    if (QFile::exists(notePath()))
        recoverOne(notePath(), false);
    // A note of each session, of this version.
    const QDir folder(QFileInfo(notePath()).absolutePath());
    const QStringList notes = folder.entryList({ QStringLiteral("recording-*.json") }, QDir::Files, QDir::Name);
    for (const QString& name : notes)
        recoverOne(folder.filePath(name), true);
    // A journal of rows whose note is gone (its process ended while it
    // settled them) holds nothing that is still to be saved.
    for (const QString& name : folder.entryList({ QStringLiteral("recording-*.rows") }, QDir::Files)) {
        const QString note = folder.filePath(name.chopped(5) + QStringLiteral(".json"));
        StateFileLock lock(note);
        if (QFile::exists(note) || !lock.tryLock())
            continue;
        if (!QFile::exists(note))
            QFile::remove(folder.filePath(name));
        lock.unlock();
        QFile::remove(lock.lockPath());
    }
    if (outcome == Outcome::none && ownerRunning)
        outcome = Outcome::ownerRunning;
    return outcome;
}

namespace {
using Outcome = UnfinishedRecording::Outcome;

// The journal of a session's rows does not read (another user's file, one
// without permissions, no regular file): it stays, with its note, for a
// later start. The session is saved now with what reads, its recording, and
// its note marked so that a later start adds the rows once they read. A
// session with nothing else that reads waits as it is: its recording, even
// one without sound, stays while its rows may still come.
Outcome keepUnreadJournal(SavedSessionStore& store, QJsonObject note, const QString& notePath, const QString& recording,
    const QString& rowsPath, const LiveRowsJournal::Reading& journal)
{
    logUnreadJournal(rowsPath, journal);
    const QString fileName = note.value(QStringLiteral("fileName")).toString();
    if (!QFileInfo(recording).isFile() || UnfinishedRecording::mendCaf(recording) <= 0)
        return Outcome::kept;
    if (!store.append(recoveredSession(note, recording, {}).toJson())) {
        Log::line(QStringLiteral("an unfinished recording could not be saved as a session: ") + fileName);
        return Outcome::none;
    }
    note.insert(kRowsToAdd, true);
    if (writeNote(notePath, note))
        Log::line(QStringLiteral("an unfinished recording was saved as a session; its rows are added once they "
                                 "read: ")
            + fileName);
    else
        Log::line(QStringLiteral("an unfinished recording was saved as a session; its note could not be marked for "
                                 "its rows: ")
            + fileName);
    return Outcome::saved;
}

// A session in its list whose note is still there: one saved before the
// journal of its rows read (marked so), or one whose process, or the start
// that saved it, ended before what was kept for it went. Rows it was saved
// without are added once they read; until then the journal and the note
// stay, the note marked, so that a session the user deletes meanwhile
// stays deleted (its rows then go).
Outcome addKeptRows(SavedSessionStore& store, QJsonObject note, const QString& notePath)
{
    const QString fileName = note.value(QStringLiteral("fileName")).toString();
    const QString rowsPath = UnfinishedRecording::sessionRowsPath(fileName);
    const std::optional<SavedSessionStore::Entry> entry = entryNaming(store, fileName);
    if (!entry) {
        Log::line(QStringLiteral("a session whose rows were kept for it was deleted; its rows go: ") + fileName);
        QFile::remove(rowsPath);
        QFile::remove(notePath);
        return Outcome::none;
    }
    const LiveRowsJournal::Reading journal = LiveRowsJournal::read(rowsPath);
    if (journal.state == LiveRowsJournal::Reading::State::unreadable) {
        logUnreadJournal(rowsPath, journal);
        if (!note.value(kRowsToAdd).toBool()) {
            note.insert(kRowsToAdd, true);
            if (!writeNote(notePath, note))
                Log::line(QStringLiteral("the note of a saved session could not be marked for its rows: ") + fileName);
        }
        return Outcome::kept;
    }
    Outcome outcome = Outcome::alreadySaved;
    std::optional<PXHistoryListModel> saved
        = PXHistoryListModel::fromJson(store.element(entry->file).value_or(QJsonValue()));
    if (!journal.rows.isEmpty() && saved && saved->models.isEmpty()) {
        saved->models = journal.rows;
        if (!store.replace(entry->file, saved->toJson())) {
            Log::line(QStringLiteral("the rows kept for a saved session could not be added to it: ") + fileName);
            return Outcome::none;
        }
        Log::line(QStringLiteral("the %1 rows kept for a saved session were added to it: %2")
                      .arg(journal.rows.size())
                      .arg(fileName));
        outcome = Outcome::saved;
    }
    dropJournal(rowsPath, journal);
    QFile::remove(notePath);
    return outcome;
}
}

UnfinishedRecording::Outcome UnfinishedRecording::recoverNote(Defaults& defaults, const QString& notePath)
{
    const std::optional<QJsonObject> read = readNote(notePath);
    if (!read)
        return Outcome::none;
    const QJsonObject& note = *read;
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
    if (note.value(kRowsToAdd).toBool())
        return addKeptRows(store, note, notePath);
    const std::optional<PXHistoryListModel> beside = besideRecord(path, fileName);
    // The record kept in the note when it could not go beside the recording.
    std::optional<PXHistoryListModel> inNote;
    if (!beside && note.value(QStringLiteral("record")).isObject()) {
        inNote = PXHistoryListModel::fromJson(note.value(QStringLiteral("record")).toObject());
        if (inNote && inNote->fileName != fileName)
            inNote.reset();
    }
    const std::optional<PXHistoryListModel>& kept = beside ? beside : inNote;
    const QString rowsPath = sessionRowsPath(fileName);
    // Read only when the rows are to come from it.
    LiveRowsJournal::Reading journal;
    Outcome outcome = Outcome::none;
    if (listNames(store, fileName)) {
        // Saved already: its process or a start ended before what was
        // kept for it went (a start may have saved it without the rows of
        // a journal that did not read).
        outcome = addKeptRows(store, note, notePath);
        if (beside && (outcome == Outcome::alreadySaved || outcome == Outcome::saved))
            QFile::remove(besidePath(path, fileName));
        return outcome;
    } else if (kept) {
        // The record a session could not save, with its lines.
        if (!store.append(kept->toJson())) {
            Log::line(QStringLiteral("an unsaved session could still not be saved: ") + fileName);
            return Outcome::none;
        }
        Log::line(QStringLiteral("an unsaved session was saved: ") + fileName);
        outcome = Outcome::saved;
    } else if (journal = LiveRowsJournal::read(rowsPath);
               journal.state == LiveRowsJournal::Reading::State::unreadable) {
        return keepUnreadJournal(store, note, notePath, path, rowsPath, journal);
    } else if (!journal.rows.isEmpty()) {
        // The rows the session had when its process ended, with its
        // recording as far as it was written.
        if (journal.state == LiveRowsJournal::Reading::State::cut)
            Log::line(QStringLiteral("the rows of an unfinished session were read in part (%1): %2")
                          .arg(journal.problem, rowsPath));
        if (QFileInfo(path).isFile())
            mendCaf(path);
        if (!store.append(recoveredSession(note, path, journal.rows).toJson())) {
            Log::line(QStringLiteral("an unfinished session could not be saved: ") + fileName);
            return Outcome::none;
        }
        Log::line(
            QStringLiteral("an unfinished session was saved with %1 rows: %2").arg(journal.rows.size()).arg(fileName));
        outcome = Outcome::saved;
    } else if (!QFileInfo(path).isFile()) {
        outcome = Outcome::none;
    } else if (const qint64 frames = mendCaf(path); frames > 0) {
        if (!store.append(recoveredSession(note, path, {}).toJson())) {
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
    // Dealt with: nothing kept for the session is read again.
    dropJournal(rowsPath, journal);
    if (beside && outcome != Outcome::none)
        QFile::remove(besidePath(path, fileName));
    QFile::remove(notePath);
    return outcome;
}

qint64 UnfinishedRecording::mendCaf(const QString& path)
{
    return CafFile::mendLength(path);
}
