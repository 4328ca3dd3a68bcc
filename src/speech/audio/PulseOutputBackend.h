/*
 * Declares a playback backend that pulls its sound from a function of the caller's, on the event
 * thread, between start() and stop().
 */
#pragma once

#include "speech/audio/AudioOutputBackend.h"

#include <memory>
#include <vector>

class PulseThreadedLoop;
struct pa_stream;

// Plays through a PulseAudio playback stream on the stream's event thread.
class PulseOutputBackend : public AudioOutputBackend {
public:
    PulseOutputBackend();
    ~PulseOutputBackend() override;

    bool start(int sampleRate, int channels, Pull pull, std::function<void()> onFinished) override;
    void stop() override;
    uint64_t playedFrames() override;

    static AudioOutputFactory factory();

private:
    void writeRequested(size_t bytes);
    void drained();

    std::unique_ptr<PulseThreadedLoop> m_loop;
    // Null while no stream is open; released under the loop's lock.
    pa_stream* m_stream = nullptr;
    Pull m_pull;
    std::function<void()> m_onFinished;
    int m_rate = 0;
    int m_channels = 0;
    // Set by the first pull that comes up short.
    bool m_ended = false;
    // Frames handed to the stream, the upper limit of playedFrames().
    uint64_t m_written = 0;
    bool m_finished = false;
};
