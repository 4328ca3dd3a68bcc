#pragma once

#include <QByteArray>
#include <QMutex>
#include <functional>
#include <memory>

namespace spx {

// The stream the capture writes PCM into (16 kHz, 16-bit, mono). Writing and
// closing are safe from any thread and never block; the recogniser takes the
// bytes on its own thread. Writes after close are ignored. When nobody takes
// the audio for long (no connection), the oldest bytes are dropped so that
// the buffer holds at most maxBufferedBytes. A reader may ask to be woken
// when the buffer reaches a size and when the stream closes, instead of
// looking at it on a timer.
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

    // wake is called (on the writing thread, after the audio is unlocked but
    // under a lock of its own: it must only post) when a write makes the
    // buffer reach threshold bytes from below, and when the stream closes.
    // An empty function stops it; once this returns, the old function is no
    // longer called.
    void setWakeUp(std::function<void()> wake, qsizetype threshold);

    bool isClosed() const;
    // Removes and returns up to maxBytes of the buffered audio.
    QByteArray take(qsizetype maxBytes);
    qsizetype available() const;
    // Total bytes accepted by write.
    qint64 bytesWritten() const;

private:
    PushAudioInputStream() = default;
    void wakeReader();
    mutable QMutex m_mutex;
    // Held while the wake function is called or replaced; taken before
    // m_mutex where both are.
    QMutex m_wakeMutex;
    QByteArray m_buffer;
    qint64 m_written = 0;
    bool m_closed = false;
    std::function<void()> m_wake;
    qsizetype m_wakeThreshold = 1;
};

}
