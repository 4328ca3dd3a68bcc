/*
 * Plays 16-bit little-endian PCM through PulseAudio's blocking simple API. A caller opens the
 * stream, writes to it as often as needed, then either drains it to hear the rest or flushes it to
 * drop what is queued. The one stream handle decides whether the object is open, and the
 * destructor frees it.
 */
#include "speech/PulsePcmOutput.h"

#include <pulse/error.h>
#include <pulse/sample.h>
#include <pulse/simple.h>

namespace {
QString paError(int code)
{
    return QString::fromUtf8(pa_strerror(code));
}
}

PulsePcmOutput::PulsePcmOutput(const QString& sinkName, const QString& streamName)
    : m_sink(sinkName)
    , m_streamName(streamName)
{
}

PulsePcmOutput::~PulsePcmOutput()
{
    close();
}

bool PulsePcmOutput::open(int sampleRate, int channels, QString* error)
{
    // Frees a stream left from an earlier open, whose handle would otherwise be overwritten and
    // leaked.
    close();
    pa_sample_spec spec;
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = uint32_t(sampleRate);
    spec.channels = uint8_t(channels);
    const QByteArray sink = m_sink.toUtf8();
    const QByteArray name = m_streamName.toUtf8();
    // A short buffer on the server, so that a stop is heard at once.
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    // The target is 200 ms of sound: at 16000 Hz mono this is 3200 samples of 2 bytes, so 6400
    // bytes. The fields set to -1 leave the choice to the server.
    attr.tlength = uint32_t(pa_usec_to_bytes(200 * 1000, &spec));
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    int code = 0;
    // A null device name selects the server's default sink, so an empty sink name means the
    // default.
    m_stream = pa_simple_new(nullptr, "corvel", PA_STREAM_PLAYBACK, m_sink.isEmpty() ? nullptr : sink.constData(),
        name.constData(), &spec, nullptr, &attr, &code);
    if (!m_stream) {
        if (error)
            *error = paError(code);
        return false;
    }
    return true;
}

bool PulsePcmOutput::write(const QByteArray& pcm, QString* error)
{
    if (!m_stream) {
        if (error)
            *error = QStringLiteral("not open");
        return false;
    }
    int code = 0;
    if (pa_simple_write(m_stream, pcm.constData(), size_t(pcm.size()), &code) < 0) {
        if (error)
            *error = paError(code);
        return false;
    }
    return true;
}

bool PulsePcmOutput::drain(QString* error)
{
    // With no stream there is nothing left to play, so this counts as success, unlike a write.
    if (!m_stream)
        return true;
    int code = 0;
    if (pa_simple_drain(m_stream, &code) < 0) {
        if (error)
            *error = paError(code);
        return false;
    }
    return true;
}

void PulsePcmOutput::flush()
{
    if (m_stream)
        pa_simple_flush(m_stream, nullptr);
}

void PulsePcmOutput::close()
{
    if (m_stream)
        pa_simple_free(m_stream);
    // Clearing the handle lets close run again, as it does when the destructor follows an explicit
    // close.
    m_stream = nullptr;
}
