#include "speech/audio/ThreadedOutputStart.h"

#include "platform/core/Log.h"

ThreadedOutputStart::ThreadedOutputStart(std::unique_ptr<AudioOutputBackend> inner, SoundServerThread& thread)
    : m_thread(thread)
    , m_inner(std::move(inner))
{
}

ThreadedOutputStart::~ThreadedOutputStart()
{
    stop();
}

AudioOutputFactory ThreadedOutputStart::factory(AudioOutputFactory inner, SoundServerThread& thread)
{
    return ThreadedStart::wrapping<ThreadedOutputStart, AudioOutputBackend>(std::move(inner), thread);
}

bool ThreadedOutputStart::start(int sampleRate, int channels, Pull pull, std::function<void()> onFinished)
{
    stop();
    AudioOutputBackend* inner = m_inner.get();
    m_start.begin(
        m_thread,
        [inner, sampleRate, channels, pull = std::move(pull), onFinished](const std::atomic<bool>* cancel) mutable {
            inner->setStartCancel(cancel);
            const bool opened = inner->start(sampleRate, channels, std::move(pull), onFinished);
            inner->setStartCancel(nullptr);
            return opened;
        },
        [onFinished] {
            Log::line(QStringLiteral("a playback could not start"));
            if (onFinished)
                onFinished();
        });
    return true;
}

void ThreadedOutputStart::stop()
{
    if (m_start.end())
        m_inner->stop();
}

uint64_t ThreadedOutputStart::playedFrames()
{
    uint64_t frames = 0;
    m_start.whileOpen([&] { frames = m_inner->playedFrames(); });
    return frames;
}
