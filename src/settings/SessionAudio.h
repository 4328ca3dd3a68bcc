#pragma once

#include <QString>

// The recordings of saved sessions as the history screens use them: where a
// session's recording is, and the one shared player of the program, which
// plays one recording at a time.
namespace SessionAudio {
// Full path of the recording of this name (".caf" in the recordings
// folder) when the file exists, else "".
QString recordingPath(const QString& fileName);

// Starts the recording of this name with a new shared player, releasing
// the one before; false (and no player) when it cannot be opened.
bool play(const QString& fileName);
bool hasPlayer();
// Of the shared player: seconds in all and seconds played; 0 without one.
double duration();
double currentTime();
// Plays on (after the natural end: from the start again), pauses, stops.
void resume();
void pause();
void stop();
// Drops the shared player, which silences it.
void releasePlayer();
}
