/*
 * Playback is driven by the server: start() connects a fresh event loop and opens a float stream,
 * and from then on requests for data arrive on the loop's thread, where writeRequested() fills
 * them from the caller's pull function. A pull that returns fewer frames than asked ends the
 * sound, and a drain then tells drained() when to report it. The stream, the written count and the
 * finished flag are shared between that thread and the callers, so playedFrames() and stop() take
 * the loop's lock.
 */
#include "speech/audio/PulseOutputBackend.h"

#include "platform/core/PulseLibrary.h"
#include "speech/audio/PulseStreamSteps.h"
#include "speech/audio/PulseThreadedLoop.h"

#include <algorithm>

namespace {
constexpr int kConnectTimeoutMs = 2000;
constexpr int kStreamTimeoutMs = 2000;
}

PulseOutputBackend::PulseOutputBackend() = default;

PulseOutputBackend::~PulseOutputBackend()
{
    stop();
}

AudioOutputFactory PulseOutputBackend::factory()
{
    return [] { return std::make_unique<PulseOutputBackend>(); };
}

bool PulseOutputBackend::start(int sampleRate, int channels, Pull pull, std::function<void()> onFinished)
{
    // Ends an earlier stream first, so that its callbacks cannot run while the fields below are
    // reset.
    stop();
    m_pull = std::move(pull);
    m_onFinished = std::move(onFinished);
    m_rate = sampleRate;
    m_channels = channels;
    m_ended = false;
    m_finished = false;
    m_written = 0;
    m_loop = std::make_unique<PulseThreadedLoop>();
    m_loop->setCancel(startCancel());
    if (!m_loop->connect(kConnectTimeoutMs)) {
        m_loop.reset();
        return false;
    }
    const PulseLibrary& pa = m_loop->library();
    m_loop->lock();
    const pa_sample_spec spec { PA_SAMPLE_FLOAT32LE, uint32_t(sampleRate), uint8_t(channels) };
    m_stream = pa.streamNew(m_loop->context(), "playback", &spec, nullptr);
    bool ready = false;
    if (m_stream) {
        // Set before the stream connects, so that the first request for data is not missed.
        pa.streamSetWriteCallback(
            m_stream,
            [](pa_stream*, size_t bytes, void* self) { static_cast<PulseOutputBackend*>(self)->writeRequested(bytes); },
            this);
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        // The target is 100 ms of sound: at 48000 Hz in stereo that is 4800 frames of 8 bytes,
        // 38400 bytes. The fields set to uint32_t(-1) leave the choice to the server.
        attr.tlength = uint32_t(pa.usecToBytes(100 * 1000, &spec));
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(-1);
        attr.fragsize = uint32_t(-1);
        const auto flags
            = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
        if (pa.streamConnectPlayback(m_stream, nullptr, &attr, flags, nullptr, nullptr) == 0)
            ready = PulseStreamSteps::waitUntilSettled(*m_loop, m_stream, kStreamTimeoutMs) == PA_STREAM_READY;
    }
    // The flag is the start's only.
    m_loop->setCancel(nullptr);
    m_loop->unlock();
    if (!ready) {
        stop();
        return false;
    }
    return true;
}

void PulseOutputBackend::writeRequested(size_t bytes)
{
    // On the loop's thread.
    if (m_ended)
        return;
    const PulseLibrary& pa = m_loop->library();
    const size_t frameBytes = sizeof(float) * size_t(m_channels);
    while (bytes >= frameBytes && !m_ended) {
        void* data = nullptr;
        size_t size = bytes;
        if (pa.streamBeginWrite(m_stream, &data, &size) < 0 || !data)
            return;
        // Rounded down to whole frames: in stereo a frame is 8 bytes, so 1001 bytes become 1000,
        // which is 125 frames.
        size = std::min(size, bytes) / frameBytes * frameBytes;
        const size_t wanted = size / frameBytes;
        const size_t got = m_pull(static_cast<float*>(data), wanted);
        if (got > 0) {
            pa.streamWrite(m_stream, data, got * frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
            m_written += got;
        } else {
            pa.streamCancelWrite(m_stream);
        }
        bytes -= std::min(bytes, got * frameBytes);
        // With 480 frames wanted and 200 returned, the 200 are already written and m_ended makes
        // later requests return at once.
        if (got < wanted) {
            m_ended = true;
            // Start playing even when the sound was shorter than the
            // pre-buffer, then learn when the last frame has been played.
            if (pa_operation* trigger = pa.streamTrigger(m_stream, nullptr, nullptr))
                pa.operationUnref(trigger);
            pa_operation* op = pa.streamDrain(
                m_stream, [](pa_stream*, int, void* self) { static_cast<PulseOutputBackend*>(self)->drained(); }, this);
            if (op)
                pa.operationUnref(op);
        }
    }
}

void PulseOutputBackend::drained()
{
    if (m_finished)
        return;
    m_finished = true;
    // This runs on the event thread, so the receiver must not call playedFrames() or stop() from
    // here: both take the loop's lock, which that thread may not do.
    if (m_onFinished)
        m_onFinished();
}

uint64_t PulseOutputBackend::playedFrames()
{
    if (!m_loop || !m_stream)
        return 0;
    m_loop->lock();
    pa_usec_t usec = 0;
    uint64_t frames = 0;
    // After the drain the count is exact. Before it, the stream's time is turned into frames and
    // capped at what was written: 500000 microseconds at 44100 Hz give 22050.
    if (m_finished)
        frames = m_written;
    else if (m_loop->library().streamGetTime(m_stream, &usec) == 0)
        frames = std::min<uint64_t>(m_written, usec * uint64_t(m_rate) / 1000000);
    m_loop->unlock();
    return frames;
}

void PulseOutputBackend::stop()
{
    if (!m_loop)
        return;
    m_loop->lock();
    PulseStreamSteps::release(*m_loop, m_stream);
    m_loop->unlock();
    m_loop->stop();
    m_loop.reset();
    // Cleared only after the event thread has ended, because writeRequested() and drained() call
    // these from it.
    m_pull = nullptr;
    m_onFinished = nullptr;
}
