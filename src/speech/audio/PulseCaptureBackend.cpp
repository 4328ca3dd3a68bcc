/*
 * Records the server's default source: start connects a threaded loop, opens a record stream on it
 * and leaves the stream's callbacks to feed the chunk handler on the loop's thread. readAvailable
 * delivers and counts the audio, and takeTimingReport compares that count with the server's own
 * figures. The counts are atomics, so counters can read them without the loop's lock and after the
 * stream is gone. Stream calls from other threads are made with the loop locked.
 */
#include "speech/audio/PulseCaptureBackend.h"

#include "platform/core/PulseLibrary.h"
#include "speech/audio/PulseStreamSteps.h"
#include "speech/audio/PulseThreadedLoop.h"

#include <algorithm>

namespace {
constexpr int kConnectTimeoutMs = 2000;
constexpr int kStreamTimeoutMs = 2000;
}

PulseCaptureBackend::PulseCaptureBackend() = default;

PulseCaptureBackend::~PulseCaptureBackend()
{
    stop();
}

AudioCaptureFactory PulseCaptureBackend::factory()
{
    return [] { return std::make_unique<PulseCaptureBackend>(); };
}

bool PulseCaptureBackend::start(const PcmFormat& format, uint32_t fragmentBytes, ChunkHandler onChunk, Failure& failure)
{
    // Ends a previous capture first; its callbacks must be finished before the handler and the
    // counts below are replaced.
    stop();
    m_onChunk = std::move(onChunk);
    m_bytesRead.store(0);
    m_holeBytes.store(0);
    m_droppedBytes.store(0);
    m_serverBytes.store(0);
    m_startedAt.store(Clock::now().time_since_epoch().count());
    // Zero means still running, and counters then measures up to the present moment.
    m_stoppedAt.store(0);
    m_loop = std::make_unique<PulseThreadedLoop>();
    m_loop->setCancel(startCancel());
    if (!m_loop->connect(kConnectTimeoutMs)) {
        // The error is read out before the reset destroys the loop that holds it.
        failure = { Step::create, m_loop->errorCode(), m_loop->errorText() };
        m_loop.reset();
        return false;
    }

    const PulseLibrary& pa = m_loop->library();
    m_loop->lock();
    const pa_sample_spec spec { PA_SAMPLE_S16LE, uint32_t(format.sampleRate), uint8_t(format.channels) };
    m_stream = pa.streamNew(m_loop->context(), "capture", &spec, nullptr);
    if (!m_stream) {
        failure = { Step::allocate, pa.contextErrno(m_loop->context()), {} };
        m_loop->unlock();
        m_loop.reset();
        return false;
    }
    // Both callbacks are set before the stream is connected, so no early fragment or report goes
    // unhandled.
    pa.streamSetReadCallback(
        m_stream, [](pa_stream*, size_t, void* self) { static_cast<PulseCaptureBackend*>(self)->readAvailable(); },
        this);
    pa.streamSetLatencyUpdateCallback(
        m_stream, [](pa_stream*, void* self) { static_cast<PulseCaptureBackend*>(self)->takeTimingReport(); }, this);

    pa_buffer_attr attr;
    // The value uint32_t(-1) leaves a field to the server. Only fragsize, the size of the pieces
    // delivered to a record stream, is chosen here.
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(-1);
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = fragmentBytes;
    // No device name: the server's default source at this moment. The
    // server's timing reports tell whether it let audio go unread.
    int code = pa.streamConnectRecord(
        m_stream, nullptr, &attr, pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE));
    pa_stream_state_t state = PA_STREAM_UNCONNECTED;
    // code holds a negated PulseAudio error. A stream that is still in a good state but not ready
    // has run out of time, so it gets the timeout error; otherwise the context's last error is
    // used. The failure receives it with the sign turned back to positive.
    if (code == 0) {
        state = PulseStreamSteps::waitUntilSettled(*m_loop, m_stream, kStreamTimeoutMs);
        if (state != PA_STREAM_READY)
            code = PA_STREAM_IS_GOOD(state) ? -PA_ERR_TIMEOUT : -pa.contextErrno(m_loop->context());
    } else {
        code = -pa.contextErrno(m_loop->context());
    }
    if (state != PA_STREAM_READY) {
        failure = { Step::start, -code, QString::fromUtf8(pa.strerror(-code)) };
        PulseStreamSteps::release(*m_loop, m_stream);
        m_loop->unlock();
        m_loop.reset();
        return false;
    }
    const char* device = pa.streamGetDeviceName(m_stream);
    m_sourceName = QString::fromUtf8(device ? device : "");
    // The flag is the start's only.
    m_loop->setCancel(nullptr);
    m_loop->unlock();
    return true;
}

// Expects the loop's lock to be held, as it is in a stream callback. Each pass peeks one fragment,
// hands it over and then drops it.
void PulseCaptureBackend::readAvailable()
{
    // Runs on the loop's thread: hand over every fragment the server has.
    static const uint8_t silence[4096] = {};
    const PulseLibrary& pa = m_loop->library();
    while (pa.streamReadableSize(m_stream) > 0) {
        const void* data = nullptr;
        size_t size = 0;
        if (pa.streamPeek(m_stream, &data, &size) < 0)
            return;
        // Size zero means the buffer is empty, and there is nothing to drop. Null data with a size
        // above zero is a hole, which does have to be dropped.
        if (size == 0)
            return;
        if (data) {
            m_onChunk(static_cast<const uint8_t*>(data), size);
        } else {
            // A hole in the stream: keep the timeline with silence.
            for (size_t left = size; left > 0;) {
                // A hole of 10000 bytes goes out as 4096, 4096 and 1808 bytes, and adds 10000 to
                // both m_holeBytes and m_bytesRead.
                const size_t n = std::min(left, sizeof(silence));
                m_onChunk(silence, n);
                left -= n;
            }
            m_holeBytes.fetch_add(size);
        }
        // The fragment's memory is valid only until this call, so the handler must have finished
        // with the bytes or copied them.
        pa.streamDrop(m_stream);
        m_bytesRead.fetch_add(size);
    }
}

void PulseCaptureBackend::takeTimingReport()
{
    // Runs on the loop's thread, between reads. The report's read index is
    // where the server's reading of its buffer stands, less what this
    // client has received and not yet read; the server moves it past audio
    // it lets go when its buffer overruns, so anything beyond the bytes read
    // here never reached this client.
    const pa_timing_info* timing = m_loop->library().streamGetTimingInfo(m_stream);
    if (!timing)
        return;
    if (!timing->read_index_corrupt) {
        // With a read index of 10000 and 8000 bytes read, 2000 were lost. The stored figure only
        // grows within one capture: a later report that works out at 1500 leaves it at 2000.
        const int64_t lost = timing->read_index - int64_t(m_bytesRead.load());
        if (lost > int64_t(m_droppedBytes.load()))
            m_droppedBytes.store(uint64_t(lost));
    }
    if (!timing->write_index_corrupt && timing->write_index > 0)
        m_serverBytes.store(uint64_t(timing->write_index));
}

PulseCaptureBackend::Counters PulseCaptureBackend::counters(int refreshTimeoutMs)
{
    if (refreshTimeoutMs > 0 && m_loop) {
        m_loop->lock();
        if (m_stream) {
            const PulseLibrary& pa = m_loop->library();
            // The reply lives on this stack frame, and the callback fills it on the loop's thread.
            struct Reply {
                PulseThreadedLoop* loop;
                bool done = false;
            } reply { m_loop.get() };
            pa_operation* operation = pa.streamUpdateTimingInfo(
                m_stream,
                [](pa_stream*, int, void* data) {
                    auto* r = static_cast<Reply*>(data);
                    r->done = true;
                    r->loop->signal();
                },
                &reply);
            if (operation) {
                m_loop->waitUntil([&] { return reply.done; }, refreshTimeoutMs);
                // Without the cancel, a late answer would write to reply after this function has
                // returned.
                if (!reply.done)
                    pa.operationCancel(operation);
                pa.operationUnref(operation);
            }
            takeTimingReport();
        }
        m_loop->unlock();
    }
    Counters result;
    result.bytesRead = m_bytesRead.load();
    result.holeBytes = m_holeBytes.load();
    result.droppedBytes = m_droppedBytes.load();
    result.serverBytes = m_serverBytes.load();
    // After a stop the end time is fixed, so repeated readings give the same elapsed time.
    const Clock::rep stoppedAt = m_stoppedAt.load();
    const Clock::rep until = stoppedAt ? stoppedAt : Clock::now().time_since_epoch().count();
    result.elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::duration(until - m_startedAt.load()));
    return result;
}

void PulseCaptureBackend::stop()
{
    // A second stop returns here and leaves the recorded stop time alone.
    if (!m_loop)
        return;
    m_loop->lock();
    PulseStreamSteps::release(*m_loop, m_stream);
    m_loop->unlock();
    m_stoppedAt.store(Clock::now().time_since_epoch().count());
    // Joins the event thread, so no read callback is running or will run.
    m_loop->stop();
    m_loop.reset();
    // Cleared only after the join, since a running read callback would still be using it.
    m_onChunk = nullptr;
}
