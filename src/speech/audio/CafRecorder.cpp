#include "speech/audio/CafRecorder.h"

#include "platform/core/SndfileLibrary.h"
#include "speech/audio/PulseCaptureBackend.h"

#include <QFile>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CafRecorder::CafRecorder(const QString& path, const PcmFormat& format, AudioCaptureFactory capture)
    : m_path(path)
    , m_format(format)
    , m_factory(capture ? std::move(capture) : PulseCaptureBackend::factory())
{
}

CafRecorder::~CafRecorder()
{
    stop();
}

bool CafRecorder::prepareToRecord()
{
    if (m_file)
        return true;
    // Without the sound-file library no file can be made.
    m_sf = SndfileLibrary::load();
    if (!m_sf)
        return false;
    SF_INFO info = {};
    info.samplerate = m_format.sampleRate;
    info.channels = m_format.channels;
    info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16;
    // A recording holds what was said: readable by its owner only. The file
    // is made (or emptied) with that mode first; the sound library then
    // writes into it and keeps the mode.
    const QByteArray name = QFile::encodeName(m_path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool ownerOnly = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!ownerOnly)
        return false;
    m_file = m_sf->open(QFile::encodeName(m_path).constData(), SFM_WRITE, &info);
    return m_file != nullptr;
}

bool CafRecorder::record()
{
    if (!m_file)
        return false;
    if (m_capture)
        return true;
    auto capture = m_factory();
    if (!capture)
        return false;
    AudioCaptureBackend::Failure failure;
    // About 100 ms of audio per chunk: the file needs no finer grain.
    const uint32_t fragment = uint32_t(m_format.sampleRate / 10 * m_format.bytesPerFrame());
    if (!capture->start(
            m_format, fragment, [this](const uint8_t* data, size_t size) { write(data, size); }, failure))
        return false;
    m_capture = std::move(capture);
    return true;
}

void CafRecorder::write(const uint8_t* data, size_t size)
{
    // On the capture thread. Whole sample frames only go to the file; the
    // samples are copied into aligned storage on the way.
    const size_t frameBytes = size_t(m_format.bytesPerFrame());
    short samples[2048];
    size_t held = 0;
    auto flush = [&] {
        m_sf->writeShort(m_file, samples, sf_count_t(held / 2));
        held = 0;
    };
    if (m_carryBytes > 0) {
        const size_t take = std::min(frameBytes - m_carryBytes, size);
        std::memcpy(m_carry + m_carryBytes, data, take);
        m_carryBytes += take;
        data += take;
        size -= take;
        if (m_carryBytes < frameBytes)
            return;
        std::memcpy(samples, m_carry, frameBytes);
        held = frameBytes;
        m_carryBytes = 0;
    }
    const size_t whole = size / frameBytes * frameBytes;
    for (size_t done = 0; done < whole;) {
        const size_t room = (sizeof(samples) - held) / frameBytes * frameBytes;
        const size_t take = std::min(room, whole - done);
        std::memcpy(reinterpret_cast<uint8_t*>(samples) + held, data + done, take);
        held += take;
        done += take;
        if (held + frameBytes > sizeof(samples))
            flush();
    }
    if (held > 0)
        flush();
    m_carryBytes = size - whole;
    if (m_carryBytes > 0)
        std::memcpy(m_carry, data + whole, m_carryBytes);
}

void CafRecorder::stop()
{
    if (m_capture) {
        m_capture->stop();
        m_capture.reset();
    }
    if (m_file) {
        m_sf->close(m_file);
        m_file = nullptr;
    }
    m_carryBytes = 0;
}

QString CafRecorder::description() const
{
    return QStringLiteral("CafRecorder(%1, %2 Hz, %3 ch, %4)")
        .arg(m_path)
        .arg(m_format.sampleRate)
        .arg(m_format.channels)
        .arg(isRecording() ? QStringLiteral("recording") : QStringLiteral("idle"));
}
