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
    stop();
    m_onChunk = std::move(onChunk);
    m_loop = std::make_unique<PulseThreadedLoop>();
    if (!m_loop->connect(kConnectTimeoutMs)) {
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
    pa.streamSetReadCallback(
        m_stream, [](pa_stream*, size_t, void* self) { static_cast<PulseCaptureBackend*>(self)->readAvailable(); },
        this);
    pa.streamSetOverflowCallback(
        m_stream, [](pa_stream*, void* self) { static_cast<PulseCaptureBackend*>(self)->m_overflows.fetch_add(1); },
        this);

    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(-1);
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = fragmentBytes;
    // No device name: the server's default source at this moment.
    int code = pa.streamConnectRecord(m_stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY);
    pa_stream_state_t state = PA_STREAM_UNCONNECTED;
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
    m_loop->unlock();
    return true;
}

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
        if (size == 0)
            return;
        if (data) {
            m_onChunk(static_cast<const uint8_t*>(data), size);
        } else {
            // A hole in the stream: keep the timeline with silence.
            for (size_t left = size; left > 0;) {
                const size_t n = std::min(left, sizeof(silence));
                m_onChunk(silence, n);
                left -= n;
            }
        }
        pa.streamDrop(m_stream);
    }
}

void PulseCaptureBackend::stop()
{
    if (!m_loop)
        return;
    m_loop->lock();
    PulseStreamSteps::release(*m_loop, m_stream);
    m_loop->unlock();
    // Joins the event thread, so no read callback is running or will run.
    m_loop->stop();
    m_loop.reset();
    m_onChunk = nullptr;
}
