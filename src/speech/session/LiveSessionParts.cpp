#include "speech/session/LiveSessionParts.h"

#include "speech/audio/PXAudioDeviceManager.h"
#include "speech/audio/PXRecorderManager.h"
#include "speech/audio/RecordingTool.h"
#include "speech/cloud/CloudSpeechEngine.h"
#include "speech/cloud/HeadphonesEngine.h"
#include "speech/cloud/WRSDKEJManager.h"
#include "speech/operator/OperatorRecognizerEngine.h"
#include "speech/operator/OperatorTranslation.h"
#include "speech/session/LiveAudioRoute.h"
#include "speech/session/LiveFrameSource.h"
#include "speech/session/LiveRecorder.h"
#include "speech/session/LiveTextTranslator.h"
#include "speech/share/SubtitleTool.h"

namespace {

class DeviceRoute : public LiveAudioRoute {
public:
    void switchToSystemCapture() override { PXAudioDeviceManager::shared().switchToSystemCapture(); }
    void restoreAudioDevices() override { PXAudioDeviceManager::shared().restoreAudioDevices(); }
};

// The shared microphone recorder, its frames pointed at the session.
class MicrophoneFrames : public LiveFrameSource {
public:
    void start(FrameCallback onFrame) override
    {
        PXRecorderManager& manager = PXRecorderManager::shared();
        manager.setAudioDataSubject([onFrame](QByteArrayView frame) { onFrame(frame.toByteArray()); });
        manager.recorder().start();
    }
    void stop() override
    {
        PXRecorderManager& manager = PXRecorderManager::shared();
        manager.recorder().stop(true);
        manager.setAudioDataSubject({});
    }
};

class SessionRecording : public LiveRecorder {
public:
    void startRecording(const QString& fileName) override { RecordingTool::shared().startRecording(fileName); }
    void stopRecording() override { RecordingTool::shared().stopRecording(); }
    void deleteRecording(const QString& fileName) override { RecordingTool::shared().deleteRecording(fileName); }
    QString recordingProblem() const override { return RecordingTool::shared().recordingProblem(); }
    QString writeBeside(const QString& fileName, const QString& extension, const QByteArray& contents) override
    {
        return RecordingTool::shared().writeBeside(fileName, extension, contents);
    }
};

class OperatorTextTranslator : public LiveTextTranslator {
public:
    void translate(const QString& text, bool isFinal, const LanguageListModel& source, const LanguageListModel& target,
        Reply reply) override
    {
        OperatorTranslation::translateSentence(text, source.translationKey, target.translationKey, isFinal,
            [reply](const Json& json, bool) { reply(json); });
    }
};

}

namespace LiveSessionParts {

LiveSession::Parts real()
{
    LiveSession::Parts parts;
    parts.engines = [](LiveEngineKind kind) -> std::unique_ptr<LiveEngine> {
        switch (kind) {
        case LiveEngineKind::cloudTranslation:
            return std::make_unique<CloudSpeechEngine>(true);
        case LiveEngineKind::cloudRecognition:
            return std::make_unique<CloudSpeechEngine>(false);
        case LiveEngineKind::headphones:
            return std::make_unique<HeadphonesEngine>();
        case LiveEngineKind::operatorRecognizer:
            return std::make_unique<OperatorRecognizerEngine>();
        }
        return nullptr;
    };
    parts.route = std::make_shared<DeviceRoute>();
    parts.frames = std::make_shared<MicrophoneFrames>();
    parts.recorder = std::make_shared<SessionRecording>();
    parts.translator = std::make_shared<OperatorTextTranslator>();
    parts.share = [](const QString& message) { SubtitleTool::shared().write(message); };
    parts.systemSoundCheck
        = [] { return PXAudioDeviceManager::messageFor(PXAudioDeviceManager::shared().systemCaptureAvailability()); };
    parts.speaker = [](const QString& text) { WRSDKEJManager::shared().speak(text); };
    return parts;
}

}
