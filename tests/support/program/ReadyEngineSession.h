#pragma once

#include "speech/LiveFakes.h"
#include "speech/session/LiveSession.h"

class Program;

// The program's live session with its own routing, recording and capture
// (wired as at its start) and an engine that is ready at once, for the
// tests and benches that watch the sound side of a session.
namespace ReadyEngineSession {
// The program's session parts, the engine's calls recorded in log.
void wire(Program& program, LiveFakes::Log& log);
// A session on the computer's own sound.
LiveSessionConfig systemSound();
}
