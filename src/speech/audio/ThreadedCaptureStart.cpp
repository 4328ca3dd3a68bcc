/*
 * Opens and closes a capture backend's stream as jobs on the sound-server thread, passing chunks
 * through a gate made for each start, which stop() closes before it queues the stream's close.
 */
#include "speech/audio/ThreadedCaptureStart.h"

#include "platform/core/Log.h"

ThreadedCaptureStart::ThreadedCaptureStart(std::unique_ptr<AudioCaptureBackend> inner, SoundServerThread& thread)
    : m_thread(thread)
    , m_inner(std::move(inner))
{
}

ThreadedCaptureStart::~ThreadedCaptureStart()
{
    stop();
}

AudioCaptureFactory ThreadedCaptureStart::factory(AudioCaptureFactory inner, SoundServerThread& thread)
{
    return ThreadedStart::wrapping<ThreadedCaptureStart, AudioCaptureBackend>(std::move(inner), thread);
}

// True only means that the start was queued, so the caller's Failure stays unfilled.
bool ThreadedCaptureStart::start(const PcmFormat& format, uint32_t fragmentBytes, ChunkHandler onChunk, Failure&)
{
    stop();
    auto chunks = std::make_shared<Chunks>(std::move(onChunk));
    m_chunks = chunks;
    std::shared_ptr<AudioCaptureBackend> inner = m_inner;
    m_start.begin(m_thread, [inner, format, fragmentBytes, chunks](const std::atomic<bool>* cancel) {
        inner->setStartCancel(cancel);
        Failure failure;
        const bool opened = inner->start(
            format, fragmentBytes, [chunks](const uint8_t* data, size_t size) { chunks->call(data, size); }, failure);
        // The flag belongs to this start's state and may be gone later, so the backend must not
        // keep the pointer.
        inner->setStartCancel(nullptr);
        // A start that was given up is no failure and is not logged.
        if (!opened && !cancel->load())
            Log::line(QStringLiteral("a capture could not start: ") + failure.detail);
        return opened;
    });
    return true;
}

void ThreadedCaptureStart::stop()
{
    if (m_chunks)
        m_chunks->close();
    m_chunks.reset();
    std::shared_ptr<AudioCaptureBackend> inner = m_inner;
    m_start.end([inner] { inner->stop(); });
}
