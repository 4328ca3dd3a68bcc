/*
 * Passes microphone frames from one recorder to a closure that can be swapped while recording
 * runs. The object registers itself as the recorder's delegate, so starts, stops, frames and
 * failures arrive as callbacks. Frames and replacements meet only at m_subject, which
 * m_subjectLock guards.
 */
#include "speech/audio/PXRecorderManager.h"

#include "platform/core/Log.h"

PXRecorderManager::PXRecorderManager(AudioCaptureFactory factory)
    : m_recorder(std::move(factory))
{
    m_recorder.setDelegate(this);
}

PXRecorderManager::~PXRecorderManager()
{
    // Recording ends before the delegate is cleared, and m_recorder itself is destroyed only after
    // this body.
    if (m_recorder.state() != NlsVoiceRecorder::stopped)
        m_recorder.stop(false);
    m_recorder.setDelegate(nullptr);
}

void PXRecorderManager::setAudioDataSubject(AudioDataSubject subject)
{
    // An empty function becomes a null pointer, so a pointer test is enough elsewhere.
    auto next = subject ? std::make_shared<const AudioDataSubject>(std::move(subject)) : nullptr;
    std::lock_guard guard(m_subjectLock);
    m_subject.swap(next);
    // The previous closure is released here, outside any frame delivery that
    // does not hold its own reference.
}

bool PXRecorderManager::hasAudioDataSubject() const
{
    std::lock_guard guard(m_subjectLock);
    return m_subject != nullptr;
}

void PXRecorderManager::recorderDidStart()
{
    m_lastFailure.clear();
    Log::line(QStringLiteral("开始录音"));
}

void PXRecorderManager::recorderDidStop()
{
    Log::line(QStringLiteral("结束录音"));
}

void PXRecorderManager::voiceRecorded(QByteArrayView frame)
{
    // Copied under the lock but called outside it, so the closure may itself replace the subject
    // without deadlock.
    std::shared_ptr<const AudioDataSubject> subject;
    {
        std::lock_guard guard(m_subjectLock);
        subject = m_subject;
    }
    if (subject)
        (*subject)(frame);
}

void PXRecorderManager::voiceDidFail(int, const QString& message)
{
    Log::line(QStringLiteral("录音失败"));
    m_lastFailure = message;
    emit captureFailed(message);
}
