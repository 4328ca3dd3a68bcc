#pragma once

#include "speech/audio/AudioCaptureBackend.h"

#include <atomic>
#include <memory>

class PulseThreadedLoop;
struct pa_stream;

// Captures the default source through a PulseAudio record stream on the
// stream's own event thread.
class PulseCaptureBackend : public AudioCaptureBackend {
public:
    PulseCaptureBackend();
    ~PulseCaptureBackend() override;

    bool start(const PcmFormat& format, uint32_t fragmentBytes, ChunkHandler onChunk, Failure& failure) override;
    void stop() override;

    // Times the server dropped captured audio because the client fell behind.
    uint64_t overflows() const { return m_overflows.load(); }
    // Name of the source the stream was connected to.
    QString sourceName() const { return m_sourceName; }

    static AudioCaptureFactory factory();

private:
    void readAvailable();

    std::unique_ptr<PulseThreadedLoop> m_loop;
    pa_stream* m_stream = nullptr;
    ChunkHandler m_onChunk;
    std::atomic<uint64_t> m_overflows { 0 };
    QString m_sourceName;
};
