#include "speech/audio/PulseStreamSteps.h"

#include "speech/audio/PulseThreadedLoop.h"

namespace PulseStreamSteps {

pa_stream_state_t waitUntilSettled(PulseThreadedLoop& loop, pa_stream* stream, int timeoutMs)
{
    pa_stream_state_t state = PA_STREAM_UNCONNECTED;
    loop.waitUntil(
        [&] {
            state = pa_stream_get_state(stream);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        },
        timeoutMs);
    return state;
}

void release(pa_stream*& stream)
{
    if (!stream)
        return;
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa_stream_set_overflow_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    stream = nullptr;
}

}
