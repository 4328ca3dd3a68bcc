#pragma once

#include <QString>

class Defaults;
class LiveSession;

// A live session's recording and rows outlive a process that is killed.
// While a session records, a note of its own in the program's state folder
// ("recording-<name>.json") names the recording, the saved-session list its
// record goes to and its title and type, and each finished row joins a
// journal beside it as it comes ("recording-<name>.rows", LiveRowsJournal).
// The session's end removes both once the record is saved. A session whose
// record could not be saved keeps them, and its record waits beside the
// recording as "<name>.json" or, when that disk is full too, in the note
// itself.
//
// A note found at start-up was left by a process that ended without its
// stop, or by a session that could not be saved: a recording that no saved
// session of that list names becomes a saved session, the record kept
// beside it or in the note when there is one, else a session of its own
// with the rows of its journal (titled as its window titled it, at its start
// time) when it has rows or its recording holds sound, the recording's
// header mended. A recording is removed only when it reads as one of our
// recordings without sound and no row was kept; a file that does not read
// as one is left as it is. The one note earlier versions wrote
// ("recording.json") is read the same way.
//
// A journal that does not read (another user's file, one without read
// permission, a named pipe in its place) is kept with its note for a later
// start, and said in the log: the session is saved with what reads (its
// recording) and its note marked, and the start at which the journal reads
// adds its rows to the saved session, unless the user deleted it meanwhile.
// A start that ends in the middle of this (a kill after the session is
// saved, before its note is marked) loses nothing: the next start finds the
// session in its list with its note and journal still there, keeps them
// (marking the note) while the journal does not read, and adds the rows
// once it reads. So does a session whose own end was cut short after its
// save.
// Nothing at start waits on a file that is not a regular one. A journal read
// only up to LiveRowsJournal::kMostBytes gives the rows before that point,
// and is kept aside ("<journal>.damaged-<time>") rather than removed.
//
// Once a session's record is in its list, whichever way it got there (the
// session's end, a later LiveSession::retrySave, a start), what was kept for
// it goes at once, under the note's lock: the journal, the record beside the
// recording, the note. So no later start saves it again, and a session the
// user deleted stays deleted.
//
// The process that writes a note holds its lock (StateFileLock) until its
// session ended, and after that for as long as it holds the record of that
// session unsaved, so each running copy of the program notes its own
// session: a note whose owner still runs is left alone, and a note whose
// owner is gone is taken over by one start only. The saved-session lists are
// those of the settings file handed in.
class UnfinishedRecording {
public:
    enum class Outcome { none, alreadySaved, saved, removed, kept, ownerRunning };

    // Keeps the notes of the session's recordings (made in the folder) and
    // the journals of their rows, and the record of one that could not be
    // saved when no other place takes it; the settings outlive the session.
    static void watch(LiveSession& session, Defaults& defaults, const QString& recordingsFolder);
    // Deals with the notes left by processes that are gone; the outcome of
    // the first note that was dealt with (earlier versions' note first), or
    // ownerRunning when the notes there belong to running copies.
    static Outcome recover(Defaults& defaults);

    // The note of the session recording "<fileName>.caf":
    // <XDG_STATE_HOME or ~/.local/state>/<program>/recording-<fileName>.json
    static QString sessionNotePath(const QString& fileName);
    // The journal of its finished rows, beside the note:
    // <same folder>/recording-<fileName>.rows
    static QString sessionRowsPath(const QString& fileName);
    // The one note earlier versions wrote, in the same folder: recording.json
    static QString notePath();
    // Sets the length of a CAF file's audio data to what the file holds
    // after its header when it was never set (CafFile::mendLength). The
    // number of whole sample frames it then holds; none (-1) when it is not
    // one of our recordings or cannot be read and written.
    static qint64 mendCaf(const QString& path);

private:
    static Outcome recoverNote(Defaults& defaults, const QString& notePath);
};
