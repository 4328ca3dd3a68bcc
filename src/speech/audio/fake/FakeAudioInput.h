#pragma once

#include "speech/audio/AudioCaptureBackend.h"

#include <QByteArray>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// A stand-in for the sound server's input, for tests. A test keeps the
// FakeAudioInput, hands its factory to a recorder and then feeds chunks by
// hand (each feed runs the chunk handler on the calling thread, as the
// capture thread would) or lets a generator thread deliver audio at its real
// pace. It can also make the next start fail at a chosen step.
class FakeAudioInput : public std::enable_shared_from_this<FakeAudioInput> {
public:
    using Generator = std::function<void(uint8_t* out, size_t size)>;

    static std::shared_ptr<FakeAudioInput> create();
    ~FakeAudioInput();

    AudioCaptureFactory factory();

    void failNextStart(AudioCaptureBackend::Step step, int code);
    // Like a server that does not answer: from now on a start waits until
    // answerStarts() (then it opens) or until its start is given up (its
    // cancel flag; it then fails at creation). startsWaiting() counts the
    // starts waiting now.
    void holdStarts();
    void answerStarts();
    int startsWaiting() const { return m_waiting.load(); }
    // Like a server (or a stream's event thread) slow to let a stream go:
    // from now on a stop waits until answerStops(); stopsWaiting() counts
    // the stops waiting now.
    void holdStops() { m_stopsHeld = true; }
    void answerStops() { m_stopsHeld = false; }
    int stopsWaiting() const { return m_stopsWaiting.load(); }
    // Delivers one chunk; false when no stream is open.
    bool feed(const QByteArray& chunk);
    bool feed(const uint8_t* data, size_t size);

    // From the next start on, a thread delivers chunkBytes every intervalMs
    // filled by the generator, until the stream stops.
    void setGenerator(Generator generator, size_t chunkBytes, int intervalMs);

    // A chunk that arrives while the stream is still being opened, before
    // the recorder counts itself started.
    void setChunkOnOpen(const QByteArray& chunk) { m_chunkOnOpen = chunk; }

    bool isOpen() const;
    int starts() const { return m_starts.load(); }
    int stops() const { return m_stops.load(); }
    PcmFormat lastFormat() const;
    uint32_t lastFragmentBytes() const;

private:
    class Backend;
    friend class Backend;
    FakeAudioInput() = default;
    // A held start's wait: true once answered, false when given up.
    bool waitForAnswer(const std::atomic<bool>* cancel);
    // A stop's wait while stops are held.
    void waitForStop();
    bool open(const PcmFormat& format, uint32_t fragmentBytes, AudioCaptureBackend::ChunkHandler onChunk,
        AudioCaptureBackend::Failure& failure);
    void close();
    void generatorLoop();

    mutable std::mutex m_lock; // held while a chunk is delivered
    AudioCaptureBackend::ChunkHandler m_onChunk;
    AudioCaptureBackend::Failure m_nextFailure;
    PcmFormat m_format;
    uint32_t m_fragmentBytes = 0;
    std::atomic<int> m_starts { 0 };
    std::atomic<int> m_stops { 0 };
    std::atomic<int> m_waiting { 0 };
    std::atomic<bool> m_held { false };
    std::atomic<bool> m_stopsHeld { false };
    std::atomic<int> m_stopsWaiting { 0 };

    QByteArray m_chunkOnOpen;
    Generator m_generator;
    size_t m_chunkBytes = 0;
    int m_intervalMs = 20;
    std::thread m_thread;
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    bool m_stopThread = false;
};
