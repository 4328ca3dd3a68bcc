#pragma once

#include "speech/audio/AudioCaptureBackend.h"

#include <atomic>
#include <chrono>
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

    // What the stream carried, to tell audio this program lost from audio
    // the sound server lost or never had. Each start counts from zero; the
    // figures stay readable after stop.
    struct Counters {
        // Bytes handed to the chunk handler, the silence for holes included.
        uint64_t bytesRead = 0;
        // Silence handed over where the server's stream had a hole.
        uint64_t holeBytes = 0;
        // Audio the server recorded for the stream and let go unread because
        // the stream was not read in time, as of its latest timing report.
        // (A record stream gets no overflow notice: this is how it shows.)
        uint64_t droppedBytes = 0;
        // Audio the server had recorded for the stream at that report.
        uint64_t serverBytes = 0;
        // Time from the stream's start to this reading (or to its stop).
        std::chrono::microseconds elapsed { 0 };
    };
    // With refreshTimeoutMs, first asks the server for a fresh timing report
    // and waits for it, at most that long.
    Counters counters(int refreshTimeoutMs = 0);

    // Name of the source the stream was connected to.
    QString sourceName() const { return m_sourceName; }

    static AudioCaptureFactory factory();

private:
    void readAvailable();
    void takeTimingReport();

    using Clock = std::chrono::steady_clock;
    std::unique_ptr<PulseThreadedLoop> m_loop;
    pa_stream* m_stream = nullptr;
    ChunkHandler m_onChunk;
    std::atomic<uint64_t> m_bytesRead { 0 };
    std::atomic<uint64_t> m_holeBytes { 0 };
    std::atomic<uint64_t> m_droppedBytes { 0 };
    std::atomic<uint64_t> m_serverBytes { 0 };
    std::atomic<Clock::rep> m_startedAt { 0 };
    std::atomic<Clock::rep> m_stoppedAt { 0 };
    QString m_sourceName;
};
