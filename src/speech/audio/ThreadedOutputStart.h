#pragma once

#include "speech/audio/AudioOutputBackend.h"
#include "speech/audio/ThreadedStart.h"

#include <memory>

class SoundServerThread;

// A playback whose start runs on the sound-server thread, so that the play
// control's click does not wait for a slow server: start() returns at once
// and the sound begins once the stream is open. A start that fails there
// ends the playback as a sound that has ended (onFinished runs). A stop
// gives up a start under way at once.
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
    SoundServerThread& m_thread;
    std::unique_ptr<AudioOutputBackend> m_inner;
    ThreadedStart m_start;
};
