/*
 * Pushes 16-bit PCM to the sound server through the blocking simple API: open() loads the
 * libraries and creates the stream, write() hands over bytes, drain() waits until they have been
 * played and close() frees the stream. Whether the stream pointer is set is the open or closed
 * state that the methods share.
 */
#include "speech/audio/PulsePcmOutput.h"

#include "platform/core/PulseLibrary.h"
#include "platform/core/PulseSimpleLibrary.h"

namespace {
QString paError(const PulseLibrary& pa, int code)
{
    return QString::fromUtf8(pa.strerror(code));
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
    // Frees the stream of an earlier open(), whose pointer would otherwise be overwritten and
    // lost.
    close();
    QString missing;
    m_pa = PulseLibrary::load(&missing);
    // One string takes the reason from whichever library fails; the second is not tried without
    // the first.
    m_simple = m_pa ? PulseSimpleLibrary::load(&missing) : nullptr;
    if (!m_simple) {
        if (error)
            *error = missing;
        return false;
    }
    pa_sample_spec spec;
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = uint32_t(sampleRate);
    spec.channels = uint8_t(channels);
    const QByteArray sink = m_sink.toUtf8();
    const QByteArray name = m_streamName.toUtf8();
    // A short buffer on the server, so that a stop is heard at once.
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    // 200 ms of sound: 16-bit stereo at 44100 Hz is 176400 bytes a second, so 35280 bytes.
    attr.tlength = uint32_t(m_pa->usecToBytes(200 * 1000, &spec));
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    int code = 0;
    // A null sink lets the server choose its default, which an empty string would not say.
    m_stream = m_simple->simpleNew(nullptr, "corvel", PA_STREAM_PLAYBACK, m_sink.isEmpty() ? nullptr : sink.constData(),
        name.constData(), &spec, nullptr, &attr, &code);
    if (!m_stream) {
        if (error)
            *error = paError(*m_pa, code);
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
    if (m_simple->simpleWrite(m_stream, pcm.constData(), size_t(pcm.size()), &code) < 0) {
        if (error)
            *error = paError(*m_pa, code);
        return false;
    }
    return true;
}

bool PulsePcmOutput::drain(QString* error)
{
    // With no stream there is nothing left to play, so this counts as success, unlike a write().
    if (!m_stream)
        return true;
    int code = 0;
    if (m_simple->simpleDrain(m_stream, &code) < 0) {
        if (error)
            *error = paError(*m_pa, code);
        return false;
    }
    return true;
}

void PulsePcmOutput::flush()
{
    if (m_stream)
        m_simple->simpleFlush(m_stream, nullptr);
}

void PulsePcmOutput::close()
{
    if (m_stream)
        m_simple->simpleFree(m_stream);
    m_stream = nullptr;
}
