#pragma once

#include <QByteArrayView>
#include <QString>

// Receiver of a microphone recorder's events. recorderDidStart,
// recorderDidStop and voiceDidFail arrive on the main thread; voiceRecorded
// arrives on the capture thread with one 640-byte frame, a view that is valid
// only during the call (copy it to keep it).
class NlsVoiceRecorderDelegate {
public:
    virtual ~NlsVoiceRecorderDelegate() = default;
    virtual void recorderDidStart() = 0;
    virtual void recorderDidStop() = 0;
    virtual void voiceRecorded(QByteArrayView frame) = 0;
    // A start that could not open the input; message is for the user.
    virtual void voiceDidFail(int code, const QString& message) = 0;
};
