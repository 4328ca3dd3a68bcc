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

bool ThreadedCaptureStart::start(const PcmFormat& format, uint32_t fragmentBytes, ChunkHandler onChunk, Failure&)
{
    stop();
    AudioCaptureBackend* inner = m_inner.get();
    m_start.begin(m_thread,
        [inner, format, fragmentBytes, onChunk = std::move(onChunk)](const std::atomic<bool>* cancel) mutable {
            inner->setStartCancel(cancel);
            Failure failure;
            const bool opened = inner->start(format, fragmentBytes, std::move(onChunk), failure);
            inner->setStartCancel(nullptr);
            if (!opened && !cancel->load())
                Log::line(QStringLiteral("a capture could not start: ") + failure.detail);
            return opened;
        });
    return true;
}

void ThreadedCaptureStart::stop()
{
    if (m_start.end())
        m_inner->stop();
}
