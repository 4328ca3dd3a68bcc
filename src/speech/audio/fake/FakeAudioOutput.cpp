/*
 * Pretends to play sound: each backend runs a thread that pulls 10 ms blocks, waits out their
 * scaled duration and only then counts them as played. The backends of one factory share a
 * FakeAudioOutput, which gathers starts, frames and peak over all of them, while m_played covers
 * just the current start. m_mutex guards m_played and m_stopping once the thread runs.
 */
#include "speech/audio/fake/FakeAudioOutput.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class FakeOutputBackend : public AudioOutputBackend {
public:
    explicit FakeOutputBackend(std::shared_ptr<FakeAudioOutput> output)
        : m_output(std::move(output))
    {
    }
    ~FakeOutputBackend() override { stop(); }

    bool start(int sampleRate, int channels, Pull pull, std::function<void()> onFinished) override
    {
        // Joins the thread of an earlier start first, so the fields below can be reset without the
        // lock; this happens even when the new start then fails.
        stop();
        if (m_output->failStarts)
            return false;
        m_output->starts.fetch_add(1);
        m_played = 0;
        m_stopping = false;
        m_thread = std::thread([this, sampleRate, channels, pull = std::move(pull), done = std::move(onFinished)] {
            // At 48000 Hz a block is 480 frames, or 960 floats in stereo. At speed 10 a step lasts
            // 1 ms; the lower bound of 0.001 avoids a division by zero.
            const size_t block = size_t(sampleRate) / 100; // 10 ms
            std::vector<float> buffer(block * size_t(channels));
            auto next = std::chrono::steady_clock::now();
            const auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(0.01 / std::max(0.001, m_output->speed)));
            std::unique_lock lock(m_mutex);
            while (!m_stopping) {
                // pull runs unlocked, so playedFrames() and the flag in stop() need not wait for
                // it.
                lock.unlock();
                const size_t got = pull(buffer.data(), block);
                for (size_t i = 0; i < got * size_t(channels); ++i) {
                    const float level = std::fabs(buffer[i]);
                    if (level > m_output->peak.load())
                        m_output->peak.store(level);
                }
                lock.lock();
                next += step;
                // A stop during the wait drops the block from the frame counts and skips
                // onFinished, though its peak is already noted.
                if (m_wake.wait_until(lock, next, [this] { return m_stopping; }))
                    return;
                m_played += got;
                m_output->framesPlayed.fetch_add(got);
                // A short block marks the end: 1000 frames at 48000 Hz play as 480, 480 and 40,
                // while 960 need a third, empty pull. done runs on this thread, so it must not
                // call stop(), which would join itself.
                if (got < block) {
                    lock.unlock();
                    if (done)
                        done();
                    return;
                }
            }
        });
        return true;
    }

    void stop() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    uint64_t playedFrames() override
    {
        std::lock_guard lock(m_mutex);
        return m_played;
    }

private:
    std::shared_ptr<FakeAudioOutput> m_output;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    uint64_t m_played = 0;
};

}

std::shared_ptr<FakeAudioOutput> FakeAudioOutput::create(double speed)
{
    auto output = std::shared_ptr<FakeAudioOutput>(new FakeAudioOutput());
    output->speed = speed;
    return output;
}

AudioOutputFactory FakeAudioOutput::factory()
{
    // The factory holds the output strongly, so it stays alive as long as a factory or backend
    // does.
    std::shared_ptr<FakeAudioOutput> self = shared_from_this();
    return [self] { return std::make_unique<FakeOutputBackend>(self); };
}
