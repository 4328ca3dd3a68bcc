/*
 * Runs one capture stream at a time and passes its sound on as fixed-size frames. Start and stop
 * work under m_lock, while the capture thread looks only at the atomic state and delegate and
 * fills the frame buffer. Frames reach the delegate directly on the capture thread; start, stop
 * and failure events are queued for the main thread.
 */
#include "speech/audio/NlsVoiceRecorder.h"

#include "platform/core/Log.h"
#include "platform/core/Queue.h"
#include "speech/audio/NlsVoiceRecorderDelegate.h"
#include "speech/audio/PulseCaptureBackend.h"

NlsVoiceRecorder::NlsVoiceRecorder(AudioCaptureFactory factory)
    : m_factory(factory ? std::move(factory) : PulseCaptureBackend::factory())
{
}

NlsVoiceRecorder::~NlsVoiceRecorder()
{
    // stop takes m_lock itself, and the mutex is not recursive, so this call must come before the
    // guard below.
    if (m_state.load() != stopped)
        stop(false);
    std::lock_guard guard(m_lock);
    disposeAudioQueue();
}

// Takes effect at the next start; a stream already running keeps its backend.
void NlsVoiceRecorder::setCaptureFactory(AudioCaptureFactory factory)
{
    std::lock_guard guard(m_lock);
    m_factory = factory ? std::move(factory) : PulseCaptureBackend::factory();
}

bool NlsVoiceRecorder::start(const std::atomic<bool>* cancel)
{
    std::lock_guard guard(m_lock);
    if (m_state.load() == started) {
        Log::line(QStringLiteral("in recorder _start, state has started!"));
        return true;
    }
    if (!createAudioQueue())
        return false;
    if (!startAudioQueue(cancel))
        return false;
    // The capture thread touches the frame buffer only once it sees the
    // started state, which is published after the buffer is emptied.
    m_buffered.reset();
    // Chunks that arrive before this store are dropped by queueCallback, so the first frame starts
    // with sound captured after it.
    m_state.store(started);
    postToDelegate(&NlsVoiceRecorderDelegate::recorderDidStart);
    return true;
}

bool NlsVoiceRecorder::createAudioQueue()
{
    if (!m_queue)
        m_queue = m_factory();
    return m_queue != nullptr;
}

bool NlsVoiceRecorder::startAudioQueue(const std::atomic<bool>* cancel)
{
    AudioCaptureBackend::Failure failure;
    // Lent for this one call and cleared right after, since the caller's flag need not live longer
    // than the start.
    m_queue->setStartCancel(cancel);
    const bool ok = m_queue->start(
        format(), FrameAssembler::kFrameBytes, [this](const uint8_t* data, size_t size) { queueCallback(data, size); },
        failure);
    m_queue->setStartCancel(nullptr);
    if (ok)
        return true;
    // Looked at only after a failed start: a flag set too late to interrupt it leaves the recorder
    // started, and the caller must stop it.
    if (cancel && cancel->load()) {
        // Given up for a stop that came first: not a failure to tell.
        Log::line(QStringLiteral("recorder start given up"));
        disposeAudioQueue();
        return false;
    }
    switch (failure.step) {
    case AudioCaptureBackend::Step::allocate:
        Log::line(QStringLiteral("AudioQueueAllocateBuffer error %1").arg(failure.code));
        break;
    case AudioCaptureBackend::Step::enqueue:
        Log::line(QStringLiteral("AudioQueueEnqueueBuffer error %1").arg(failure.code));
        break;
    case AudioCaptureBackend::Step::start:
        Log::line(QStringLiteral("AudioQueueStart error %1").arg(failure.code));
        break;
    // Not logged here, but the delegate is still told below.
    case AudioCaptureBackend::Step::create:
    case AudioCaptureBackend::Step::none:
        break;
    }
    disposeAudioQueue();
    notifyFailure(failure);
    return false;
}

void NlsVoiceRecorder::disposeAudioQueue()
{
    if (!m_queue)
        return;
    m_queue->stop();
    m_queue.reset();
}

void NlsVoiceRecorder::stop(bool notify)
{
    std::lock_guard guard(m_lock);
    // A recorder that never started passes this check, so with notify it too reports
    // recorderDidStop.
    if (m_state.load() == stopped) {
        Log::line(QStringLiteral("in recorder stop, state has stopped!"));
        return;
    }
    // The state changes first, so a callback already under way drops its
    // data; disposing joins the capture thread, so nothing follows.
    m_state.store(stopped);
    disposeAudioQueue();
    m_buffered.reset();
    if (notify)
        postToDelegate(&NlsVoiceRecorderDelegate::recorderDidStop);
}

// Must not take m_lock: stop holds it while waiting for the capture thread to end. For the same
// reason a delegate must not call stop from voiceRecorded.
void NlsVoiceRecorder::queueCallback(const uint8_t* data, size_t size)
{
    if (!isStarted()) {
        Log::line(QStringLiteral("WARN: - recorder is stopped, ignoring the callback data %1 bytes").arg(size));
        return;
    }
    // A chunk of 1000 bytes gives one frame of 640 and leaves 360 waiting; the next 280 bytes
    // complete the second. Without a delegate the frames are still cut, then discarded.
    m_buffered.push(data, size, [this](const uint8_t* frame, size_t bytes) {
        if (NlsVoiceRecorderDelegate* delegate = m_delegate.load())
            delegate->voiceRecorded(QByteArrayView(frame, qsizetype(bytes)));
    });
}

void NlsVoiceRecorder::postToDelegate(void (NlsVoiceRecorderDelegate::*event)())
{
    // The delegate is read when the event runs on the main thread.
    std::weak_ptr<int> alive = m_alive;
    // The weak token is tested before this is touched, so an event still queued when the recorder
    // is destroyed does nothing.
    Queue::main([this, alive, event] {
        if (alive.expired())
            return;
        if (NlsVoiceRecorderDelegate* delegate = m_delegate.load())
            (delegate->*event)();
    });
}

void NlsVoiceRecorder::notifyFailure(const AudioCaptureBackend::Failure& failure)
{
    std::weak_ptr<int> alive = m_alive;
    // Code and text are copied now because the failure is a local of startAudioQueue, gone by the
    // time the event runs.
    const int code = failure.code;
    const QString message = failureMessage(failure);
    Queue::main([this, alive, code, message] {
        if (alive.expired())
            return;
        if (NlsVoiceRecorderDelegate* delegate = m_delegate.load())
            delegate->voiceDidFail(code, message);
    });
}

QString NlsVoiceRecorder::failureMessage(const AudioCaptureBackend::Failure& failure)
{
    if (failure.step == AudioCaptureBackend::Step::create)
        return QStringLiteral("未检测到声音服务，无法录音");
    return QStringLiteral("录音设备无法打开，无法录音");
}
