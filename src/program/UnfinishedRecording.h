#pragma once

#include <QString>

class Defaults;
class LiveSession;

// A live session's recording outlives a process that is killed. While a
// session records, a note in the program's state folder names the recording,
// the saved-session list its record goes to and its title and type; the
// session's end removes the note once the record is saved. A session whose
// record could not be saved keeps its note (as "recording-<name>.json"),
// and its record waits beside the recording as "<name>.json".
//
// A note found at start-up was left by a process that ended without its
// stop, or by a session that could not be saved: a recording that no saved
// session of that list names becomes a saved session, the record kept
// beside it when there is one, else a session of its own (no lines, titled
// by its start time) when it holds sound, after its header is mended. A
// recording is removed only when it reads as one of our recordings without
// sound; a file that does not read as one is left as it is.
//
// The process that writes the note holds its lock (StateFileLock) until the
// session ended: a note whose owner still runs (another copy of the program)
// is left alone, and a note whose owner is gone is taken over by one start
// only. The saved-session lists are those of the settings file handed in.
class UnfinishedRecording {
public:
    enum class Outcome { none, alreadySaved, saved, removed, kept, ownerRunning };

    // Keeps the note of the session's recordings (made in the folder); the
    // settings outlive the session.
    static void watch(LiveSession& session, Defaults& defaults, const QString& recordingsFolder);
    // Deals with the notes left by an earlier process; the outcome of the
    // running session's note, else of the last kept note.
    static Outcome recover(Defaults& defaults);

    // <XDG_STATE_HOME or ~/.local/state>/<program>/recording.json
    static QString notePath();
    // The note kept for a session that could not be saved.
    static QString keptNotePath(const QString& fileName);
    // Sets the length of a CAF file's audio data to what the file holds
    // after its header when it was never set (CafFile::mendLength). The
    // number of whole sample frames it then holds; none (-1) when it is not
    // one of our recordings or cannot be read and written.
    static qint64 mendCaf(const QString& path);

private:
    static Outcome recoverNote(Defaults& defaults, const QString& notePath);
};
