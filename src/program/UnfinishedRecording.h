#pragma once

#include <QString>

class Defaults;
class LiveSession;

// A live session's recording outlives a process that is killed. While a
// session records, a note of its own in the program's state folder
// ("recording-<name>.json") names the recording, the saved-session list its
// record goes to and its title and type; the session's end removes the note
// once the record is saved. A session whose record could not be saved keeps
// its note, and its record waits beside the recording as "<name>.json" or,
// when that disk is full too, in the note itself.
//
// A note found at start-up was left by a process that ended without its
// stop, or by a session that could not be saved: a recording that no saved
// session of that list names becomes a saved session, the record kept
// beside it or in the note when there is one, else a session of its own (no
// lines, titled by its start time) when it holds sound, after its header is
// mended. A recording is removed only when it reads as one of our
// recordings without sound; a file that does not read as one is left as it
// is. The one note earlier versions wrote ("recording.json") is read the
// same way.
//
// The process that writes a note holds its lock (StateFileLock) until its
// session ended, so each running copy of the program notes its own
// session: a note whose owner still runs is left alone, and a note whose
// owner is gone is taken over by one start only. The saved-session lists are
// those of the settings file handed in.
class UnfinishedRecording {
public:
    enum class Outcome { none, alreadySaved, saved, removed, kept, ownerRunning };

    // Keeps the notes of the session's recordings (made in the folder), and
    // the record of one that could not be saved when no other place takes
    // it; the settings outlive the session.
    static void watch(LiveSession& session, Defaults& defaults, const QString& recordingsFolder);
    // Deals with the notes left by processes that are gone; the outcome of
    // the first note that was dealt with (earlier versions' note first), or
    // ownerRunning when the notes there belong to running copies.
    static Outcome recover(Defaults& defaults);

    // The note of the session recording "<fileName>.caf":
    // <XDG_STATE_HOME or ~/.local/state>/<program>/recording-<fileName>.json
    static QString sessionNotePath(const QString& fileName);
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
