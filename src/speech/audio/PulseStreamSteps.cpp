/*
 * Holds the wait that follows a stream's connect call and the teardown that ends its use.
 */
#include "speech/audio/PulseStreamSteps.h"

#include "platform/core/PulseLibrary.h"
#include "speech/audio/PulseThreadedLoop.h"

namespace PulseStreamSteps {

pa_stream_state_t waitUntilSettled(PulseThreadedLoop& loop, pa_stream* stream, int timeoutMs)
{
    const PulseLibrary& pa = loop.library();
    pa_stream_state_t state = PA_STREAM_UNCONNECTED;
    loop.waitUntil(
        [&] {
            state = pa.streamGetState(stream);
            // A stream not yet told to connect does not count as good either, so the connect call
            // must come first.
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        },
        timeoutMs);
    return state;
}

void release(PulseThreadedLoop& loop, pa_stream*& stream)
{
    if (!stream)
        return;
    const PulseLibrary& pa = loop.library();
    // The callbacks go before the disconnect, so that none is called for an owner that is being
    // torn down.
    pa.streamSetReadCallback(stream, nullptr, nullptr);
    pa.streamSetWriteCallback(stream, nullptr, nullptr);
    pa.streamSetOverflowCallback(stream, nullptr, nullptr);
    pa.streamSetLatencyUpdateCallback(stream, nullptr, nullptr);
    pa.streamDisconnect(stream);
    pa.streamUnref(stream);
    stream = nullptr;
}

}
