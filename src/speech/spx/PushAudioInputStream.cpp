/*
 * Passes audio from a writer to a reader through one byte buffer guarded by m_mutex. Writes append
 * at the end and trim the front, take removes from the front, and the wake function tells the
 * reader that enough audio has arrived or that the stream has closed.
 */
#include "speech/spx/PushAudioInputStream.h"

#include <QMutexLocker>

namespace spx {

std::shared_ptr<PushAudioInputStream> PushAudioInputStream::create()
{
    return std::shared_ptr<PushAudioInputStream>(new PushAudioInputStream);
}

void PushAudioInputStream::write(const QByteArray& data)
{
    write(data.constData(), data.size());
}

void PushAudioInputStream::write(const char* data, qsizetype size)
{
    if (!data || size <= 0)
        return;
    {
        QMutexLocker lock(&m_mutex);
        if (m_closed)
            return;
        const qsizetype before = m_buffer.size();
        m_buffer.append(data, size);
        // Counts accepted bytes, including those dropped or taken later.
        m_written += size;
        if (m_buffer.size() > maxBufferedBytes) {
            // Keep whole samples.
            qsizetype drop = m_buffer.size() - maxBufferedBytes;
            // A sample is two bytes: 960,003 buffered bytes are 3 over the limit, so 4 go and
            // 959,999 stay.
            drop += drop % 2;
            m_buffer.remove(0, drop);
        }
        // Wakes on the crossing only. With a threshold of 3,200, growth from 3,000 to 3,400 wakes
        // the reader but 3,400 to 3,800 does not, so it must drain below the threshold to be woken
        // by a write again.
        if (!(before < m_wakeThreshold && m_buffer.size() >= m_wakeThreshold))
            return;
    }
    wakeReader();
}

void PushAudioInputStream::close()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_closed)
            return;
        // Audio already buffered can still be taken after this.
        m_closed = true;
    }
    wakeReader();
}

void PushAudioInputStream::wakeReader()
{
    // The audio is unlocked by now: the reader it wakes (on another thread,
    // at once) takes it without waiting for this writer to let go.
    QMutexLocker lock(&m_wakeMutex);
    if (m_wake)
        m_wake();
}

void PushAudioInputStream::setWakeUp(std::function<void()> wake, qsizetype threshold)
{
    // Waits for a wake call in progress. The mutex is not recursive, so the wake function must not
    // call this itself.
    QMutexLocker wakeLock(&m_wakeMutex);
    QMutexLocker lock(&m_mutex);
    m_wake = std::move(wake);
    // With a threshold of 0 no size would be below it, and no write would ever wake the reader.
    m_wakeThreshold = qMax<qsizetype>(1, threshold);
}

bool PushAudioInputStream::isClosed() const
{
    QMutexLocker lock(&m_mutex);
    return m_closed;
}

QByteArray PushAudioInputStream::take(qsizetype maxBytes)
{
    QMutexLocker lock(&m_mutex);
    const qsizetype n = qMin(maxBytes, m_buffer.size());
    QByteArray out = m_buffer.left(n);
    m_buffer.remove(0, n);
    return out;
}

qsizetype PushAudioInputStream::available() const
{
    QMutexLocker lock(&m_mutex);
    return m_buffer.size();
}

qint64 PushAudioInputStream::bytesWritten() const
{
    QMutexLocker lock(&m_mutex);
    return m_written;
}

}
