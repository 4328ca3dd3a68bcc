#pragma once

#include <pulse/stream.h>

class PulseThreadedLoop;

// Steps the capture and the playback stream take alike. Both run with the
// loop locked.
namespace PulseStreamSteps {

// Waits until the stream is ready or has failed, at most timeoutMs, and
// returns the state it reached.
pa_stream_state_t waitUntilSettled(PulseThreadedLoop& loop, pa_stream* stream, int timeoutMs);

// Takes the callbacks off the stream, disconnects it, drops it and clears
// the pointer; nothing when it is already clear.
void release(PulseThreadedLoop& loop, pa_stream*& stream);

}
