#pragma once

#include <QByteArray>
#include <QMutex>
#include <memory>

namespace spx {

// The stream the capture writes PCM into (16 kHz, 16-bit, mono). Writing and
// closing are safe from any thread and never block; the recogniser takes the
// bytes on its own thread. Writes after close are ignored. When nobody takes
// the audio for long (no connection), the oldest bytes are dropped so that
// the buffer holds at most maxBufferedBytes.
class PushAudioInputStream {
public:
    static constexpr int sampleRate = 16000;
    static constexpr int bitsPerSample = 16;
    static constexpr int channels = 1;
    static constexpr qsizetype maxBufferedBytes = 30 * sampleRate * 2;

    static std::shared_ptr<PushAudioInputStream> create();

    void write(const QByteArray& data);
    void write(const char* data, qsizetype size);
    void close();

    bool isClosed() const;
    // Removes and returns up to maxBytes of the buffered audio.
    QByteArray take(qsizetype maxBytes);
    qsizetype available() const;
    // Total bytes accepted by write.
    qint64 bytesWritten() const;

private:
    PushAudioInputStream() = default;
    mutable QMutex m_mutex;
    QByteArray m_buffer;
    qint64 m_written = 0;
    bool m_closed = false;
};

}
