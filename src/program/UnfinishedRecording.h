#pragma once

#include <QString>

class LiveSession;

// A live session's recording outlives a process that is killed. While a
// session records, a note in the program's state folder names the recording,
// the saved-session list its record goes to and its title and type; the
// session's end removes the note once the record is saved. A note found at
// start-up was left by a process that ended without its stop: a recording
// that no saved session of that list names becomes a saved session of its
// own (no lines, titled by its start time) when it holds sound, after its
// header is mended, and is removed when it holds none. The process that
// writes the note holds its lock (StateFileLock) until the session ended:
// a note whose owner still runs (another copy of the program) is left
// alone, and a note whose owner is gone is taken over by one start only.
class UnfinishedRecording {
public:
    enum class Outcome { none, alreadySaved, saved, removed, ownerRunning };

    // Keeps the note of the session's recordings (made in the folder).
    static void watch(LiveSession& session, const QString& recordingsFolder);
    // Deals with a note left by an earlier process.
    static Outcome recover();

    // <XDG_STATE_HOME or ~/.local/state>/<program>/recording.json
    static QString notePath();
    // Sets the length of a CAF file's audio data to what the file holds
    // after its header (a recorder that never closed it left it at zero).
    // The number of whole sample frames it then holds; none (-1) when it is
    // not a CAF file.
    static qint64 mendCaf(const QString& path);

private:
    static Outcome recoverLocked();
};
