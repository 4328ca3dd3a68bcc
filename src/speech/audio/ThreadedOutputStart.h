#pragma once

#include "speech/audio/AudioOutputBackend.h"
#include "speech/audio/ThreadedStart.h"

#include <memory>

class SoundServerThread;

// A playback whose start and stop run on the sound-server thread, so that
// the play control's click does not wait for a slow server: start() returns
// at once and the sound begins once the stream is open. A start that fails
// there ends the playback as a sound that has ended (onFinished runs). A
// stop returns at once: it gives up a start under way, neither callback
// runs after it, and the stream closes on the thread.
class ThreadedOutputStart : public AudioOutputBackend {
public:
    ThreadedOutputStart(std::unique_ptr<AudioOutputBackend> inner, SoundServerThread& thread);
    ~ThreadedOutputStart() override;

    bool start(int sampleRate, int channels, Pull pull, std::function<void()> onFinished) override;
    void stop() override;
    uint64_t playedFrames() override;

    // Playbacks of the given factory, each started on the thread.
    static AudioOutputFactory factory(AudioOutputFactory inner, SoundServerThread& thread);

private:
    struct Callbacks {
        Callbacks(Pull pullFrames, std::function<void()> onFinished)
            : pull(std::move(pullFrames))
            , finished(std::move(onFinished))
        {
        }
        ThreadedStart::Gate<Pull> pull;
        ThreadedStart::Gate<std::function<void()>> finished;
    };
    SoundServerThread& m_thread;
    // Shared with the start and the stop on the thread.
    std::shared_ptr<AudioOutputBackend> m_inner;
    std::shared_ptr<Callbacks> m_callbacks;
    ThreadedStart m_start;
};
