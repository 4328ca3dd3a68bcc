#pragma once

#include "speech/audio/AudioCaptureBackend.h"
#include "speech/audio/FrameAssembler.h"

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

class NlsVoiceRecorderDelegate;

// Microphone capture: 16 kHz, 16-bit, mono PCM from the system's default
// input, cut into frames of exactly 640 bytes (20 ms) and handed to the
// delegate on the capture thread.
class NlsVoiceRecorder {
public:
    enum State { neverStarted = 0, started = 1, stopped = 2 };
    static constexpr int kFrameBytes = int(FrameAssembler::kFrameBytes);
    static PcmFormat format() { return { 16000, 1 }; }

    explicit NlsVoiceRecorder(AudioCaptureFactory factory = {});
    ~NlsVoiceRecorder();
    NlsVoiceRecorder(const NlsVoiceRecorder&) = delete;
    NlsVoiceRecorder& operator=(const NlsVoiceRecorder&) = delete;

    // Opens a fresh input stream and starts capture. False when capture did
    // not start (the failure is logged and sent to the delegate). A start
    // made off the GUI thread (a sound server may take seconds to answer)
    // can be given up from another thread by setting cancel: it then stops
    // waiting at once, and nothing is told. The flag must outlive the start.
    bool start(const std::atomic<bool>* cancel = nullptr);
    // Stops capture. When it returns no frame is delivered any more; with
    // notify, recorderDidStop follows on the main thread.
    void stop(bool notify);
    bool isStarted() const { return m_state.load() == started; }
    int state() const { return m_state.load(); }

    NlsVoiceRecorderDelegate* delegate() const { return m_delegate.load(); }
    void setDelegate(NlsVoiceRecorderDelegate* delegate) { m_delegate.store(delegate); }

    // Where input streams come from (tests use a fake); the default is the
    // sound server.
    void setCaptureFactory(AudioCaptureFactory factory);

    // Text for the user when capture could not start.
    static QString failureMessage(const AudioCaptureBackend::Failure& failure);

private:
    bool createAudioQueue();
    bool startAudioQueue(const std::atomic<bool>* cancel);
    void disposeAudioQueue();
    void queueCallback(const uint8_t* data, size_t size);
    void notifyFailure(const AudioCaptureBackend::Failure& failure);
    void postToDelegate(void (NlsVoiceRecorderDelegate::*event)());

    std::mutex m_lock; // serialises start, stop and the stream's creation
    AudioCaptureFactory m_factory;
    std::unique_ptr<AudioCaptureBackend> m_queue;
    std::atomic<int> m_state { neverStarted };
    std::atomic<NlsVoiceRecorderDelegate*> m_delegate { nullptr };
    FrameAssembler m_buffered;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
