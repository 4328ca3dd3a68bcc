/*
 * Opens and closes a playback backend's stream as jobs on the sound-server thread, with both
 * callbacks behind gates made for each start, which stop() closes before it queues the stream's
 * close.
 */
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
    auto callbacks = std::make_shared<Callbacks>(std::move(pull), std::move(onFinished));
    m_callbacks = callbacks;
    std::shared_ptr<AudioOutputBackend> inner = m_inner;
    m_start.begin(
        m_thread,
        [inner, sampleRate, channels, callbacks](const std::atomic<bool>* cancel) {
            inner->setStartCancel(cancel);
            // Once its gate is closed, pull answers 0 frames while the stream lives on until its
            // close job runs.
            const bool opened = inner->start(
                sampleRate, channels,
                [callbacks](float* out, size_t frames) { return callbacks->pull.callOr(size_t(0), out, frames); },
                [callbacks] { callbacks->finished.call(); });
            inner->setStartCancel(nullptr);
            return opened;
        },
        [callbacks] {
            // Runs on the sound-server thread; a stop() that came in between has closed the gate,
            // and onFinished then stays silent.
            Log::line(QStringLiteral("a playback could not start"));
            callbacks->finished.call();
        });
    return true;
}

void ThreadedOutputStart::stop()
{
    if (m_callbacks) {
        m_callbacks->pull.close();
        m_callbacks->finished.close();
    }
    m_callbacks.reset();
    std::shared_ptr<AudioOutputBackend> inner = m_inner;
    m_start.end([inner] { inner->stop(); });
}

// Gives 0 until the stream has opened and again after stop(), since the read is skipped then.
uint64_t ThreadedOutputStart::playedFrames()
{
    uint64_t frames = 0;
    m_start.whileOpen([&] { frames = m_inner->playedFrames(); });
    return frames;
}
