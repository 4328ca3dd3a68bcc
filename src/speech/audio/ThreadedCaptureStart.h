#pragma once

#include "speech/audio/AudioCaptureBackend.h"
#include "speech/audio/ThreadedStart.h"

#include <memory>

class SoundServerThread;

// A capture whose start runs on the sound-server thread: a server may take
// seconds to open a stream, and whoever starts the capture (the session
// recording, on the window's thread) does not wait for it. start() returns
// at once; chunks flow once the stream is open. A stop gives up a start
// under way (or not yet begun) at once. A start that fails on that thread
// is logged; the capture then delivers nothing, as one of a silent input.
class ThreadedCaptureStart : public AudioCaptureBackend {
public:
    ThreadedCaptureStart(std::unique_ptr<AudioCaptureBackend> inner, SoundServerThread& thread);
    ~ThreadedCaptureStart() override;

    bool start(const PcmFormat& format, uint32_t fragmentBytes, ChunkHandler onChunk, Failure& failure) override;
    void stop() override;

    // Captures of the given factory, each started on the thread.
    static AudioCaptureFactory factory(AudioCaptureFactory inner, SoundServerThread& thread);

private:
    SoundServerThread& m_thread;
    std::unique_ptr<AudioCaptureBackend> m_inner;
    ThreadedStart m_start;
};
