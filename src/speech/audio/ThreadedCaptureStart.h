#pragma once

#include "speech/audio/AudioCaptureBackend.h"
#include "speech/audio/ThreadedStart.h"

#include <memory>

class SoundServerThread;

// A capture whose start and stop run on the sound-server thread: a server
// may take seconds to open a stream, and closing one joins its event thread;
// whoever starts the capture (the session recording, on the window's
// thread) waits for neither. start() returns at once; chunks flow once the
// stream is open. A stop returns at once too: it gives up a start under way
// (or not yet begun), no chunk reaches the handler after it, and the stream
// closes on the thread. A start that fails on that thread is logged; the
// capture then delivers nothing, as one of a silent input.
class ThreadedCaptureStart : public AudioCaptureBackend {
public:
    ThreadedCaptureStart(std::unique_ptr<AudioCaptureBackend> inner, SoundServerThread& thread);
    ~ThreadedCaptureStart() override;

    bool start(const PcmFormat& format, uint32_t fragmentBytes, ChunkHandler onChunk, Failure& failure) override;
    void stop() override;

    // Captures of the given factory, each started on the thread.
    static AudioCaptureFactory factory(AudioCaptureFactory inner, SoundServerThread& thread);

private:
    using Chunks = ThreadedStart::Gate<ChunkHandler>;
    SoundServerThread& m_thread;
    // Shared with the start and the stop on the thread.
    std::shared_ptr<AudioCaptureBackend> m_inner;
    std::shared_ptr<Chunks> m_chunks;
    ThreadedStart m_start;
};
