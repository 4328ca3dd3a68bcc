#pragma once

#include "speech/audio/NlsVoiceRecorder.h"
#include "speech/audio/NlsVoiceRecorderDelegate.h"

#include <QByteArrayView>
#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

// The one owner of the microphone recorder. Every frame goes to the
// replaceable audioDataSubject, on the capture thread; each live window points
// it at its own engine when its session starts.
class PXRecorderManager : public QObject, public NlsVoiceRecorderDelegate {
    Q_OBJECT
public:
    using AudioDataSubject = std::function<void(QByteArrayView frame)>;

    explicit PXRecorderManager(AudioCaptureFactory factory = {});
    ~PXRecorderManager() override;

    NlsVoiceRecorder& recorder() { return m_recorder; }

    // Safe to replace while frames flow: a frame already being delivered
    // finishes with the closure it started with.
    void setAudioDataSubject(AudioDataSubject subject);
    bool hasAudioDataSubject() const;

    // The user-facing text of the last capture failure (empty when none).
    QString lastFailure() const { return m_lastFailure; }

    void recorderDidStart() override;
    void recorderDidStop() override;
    void voiceRecorded(QByteArrayView frame) override;
    void voiceDidFail(int code, const QString& message) override;

signals:
    // On the main thread; message is meant for the HUD.
    void captureFailed(const QString& message);

private:
    NlsVoiceRecorder m_recorder;
    mutable std::mutex m_subjectLock;
    std::shared_ptr<const AudioDataSubject> m_subject;
    QString m_lastFailure;
};
