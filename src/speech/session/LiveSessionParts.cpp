/*
 * Builds the set of parts a live session runs on by wrapping long-lived speech, sound and network
 * services in the small interfaces the session knows. The adapters hold references and own none of
 * those services, so the services must outlive both the parts and the engines made from them.
 * Calls pass straight through: the session's orders go down to the wrapped service, while
 * microphone frames and translation replies come back up through callbacks. Engines differ from
 * the other parts in that a factory makes a new one on each call, on top of the shared managers.
 */
#include "speech/session/LiveSessionParts.h"

#include "network/FNetworkTool.h"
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
    explicit DeviceRoute(PXAudioDeviceManager& devices)
        : m_devices(devices)
    {
    }
    void switchToSystemCapture() override { m_devices.switchToSystemCapture(); }
    void restoreAudioDevices() override { m_devices.restoreAudioDevices(); }

private:
    PXAudioDeviceManager& m_devices;
};

// The shared microphone recorder, its frames pointed at the session.
class MicrophoneFrames : public LiveFrameSource {
public:
    explicit MicrophoneFrames(PXRecorderManager& recorders)
        : m_recorders(recorders)
    {
    }
    void start(FrameCallback onFrame) override
    {
        // The subject is set before the recorder starts, so the first frames already have
        // somewhere to go. The frame arrives as a view on bytes owned elsewhere; toByteArray
        // copies them, so the session may keep a frame after this callback returns.
        m_recorders.setAudioDataSubject([onFrame](QByteArrayView frame) { onFrame(frame.toByteArray()); });
        m_recorders.recorder().start();
    }
    void stop() override
    {
        m_recorders.recorder().stop(true);
        // An empty subject releases the session's callback, which the shared recorder would
        // otherwise go on holding after the session. It is cleared after the stop, so a frame
        // delivered during the stop still finds its receiver.
        m_recorders.setAudioDataSubject({});
    }

private:
    PXRecorderManager& m_recorders;
};

// Keeps no state of its own: problems and write failures are read from the recording tool at the
// moment of asking.
class SessionRecording : public LiveRecorder {
public:
    explicit SessionRecording(RecordingTool& recordings)
        : m_recordings(recordings)
    {
    }
    void startRecording(const QString& fileName) override { m_recordings.startRecording(fileName); }
    void stopRecording() override { m_recordings.stopRecording(); }
    void deleteRecording(const QString& fileName) override { m_recordings.deleteRecording(fileName); }
    QString recordingProblem() const override { return m_recordings.recordingProblem(); }
    bool writeFailing() const override { return m_recordings.writeFailing(); }
    QString writeBeside(const QString& fileName, const QString& extension, const QByteArray& contents) override
    {
        return m_recordings.writeBeside(fileName, extension, contents);
    }

private:
    RecordingTool& m_recordings;
};

class OperatorTextTranslator : public LiveTextTranslator {
public:
    OperatorTextTranslator(const Endpoints& endpoints, Defaults& defaults, FNetworkTool& network)
        : m_translation(endpoints, defaults, network)
    {
    }
    void translate(const QString& text, bool isFinal, const LanguageListModel& source, const LanguageListModel& target,
        Reply reply) override
    {
        // The session tells the user of translations that failed, once and
        // over its own window: the calls raise no notice of their own.
        const FNetworkTool::AskedBy asking(nullptr, FNetworkTool::NetworkNotice::everyByAsker);
        // The lambda holds its own copy of the reply and not this object, and drops the second
        // argument, so the caller has to judge success from the JSON alone.
        m_translation.translateSentence(text, source.translationKey, target.translationKey, isFinal,
            [reply](const Json& json, bool) { reply(json); });
    }

private:
    OperatorTranslation m_translation;
};

}

namespace LiveSessionParts {

LiveSession::EngineFactory engines(WRSDKManager& speechManager, WRSDKEJManager& headphonesSpeechManager,
    OrvTool& operatorRecognizer, FNetworkTool& network)
{
    // Capturing a reference parameter by reference binds to the manager itself, so the factory
    // stays usable after this function has returned.
    return [&speechManager, &headphonesSpeechManager, &operatorRecognizer, &network](
               LiveEngineKind kind) -> std::unique_ptr<LiveEngine> {
        switch (kind) {
        case LiveEngineKind::cloudTranslation:
            // The flag is what separates the two cloud kinds: true for translation, false for
            // recognition alone, over the same manager.
            return std::make_unique<CloudSpeechEngine>(speechManager, true);
        case LiveEngineKind::cloudRecognition:
            return std::make_unique<CloudSpeechEngine>(speechManager, false);
        case LiveEngineKind::headphones:
            return std::make_unique<HeadphonesEngine>(headphonesSpeechManager);
        case LiveEngineKind::operatorRecognizer:
            return std::make_unique<OperatorRecognizerEngine>(operatorRecognizer, network);
        }
        // Reached when the value matches no case; null then stands for a kind without an engine.
        return nullptr;
    };
}

std::shared_ptr<LiveTextTranslator> textTranslator(
    const Endpoints& endpoints, Defaults& defaults, FNetworkTool& network)
{
    return std::make_shared<OperatorTextTranslator>(endpoints, defaults, network);
}

LiveSession::Parts real(const LiveSessionServices& services)
{
    LiveSession::Parts parts;
    parts.engines = engines(
        services.speechManager, services.headphonesSpeechManager, services.operatorRecognizer, services.network);
    parts.route = std::make_shared<DeviceRoute>(services.audioDevices);
    parts.frames = std::make_shared<MicrophoneFrames>(services.recorders);
    parts.recorder = std::make_shared<SessionRecording>(services.recordings);
    parts.translator = textTranslator(services.endpoints, services.defaults, services.network);
    SubtitleTool& share = services.liveShare;
    // Captures the tool and not the services struct, which may therefore be a temporary.
    parts.share = [&share](const QString& message) { share.write(message); };
    PXAudioDeviceManager& devices = services.audioDevices;
    parts.systemSoundCheck
        = [&devices] { return PXAudioDeviceManager::messageFor(devices.systemCaptureAvailability()); };
    WRSDKEJManager& speaker = services.headphonesSpeechManager;
    // Runs on the calling thread, and on the same manager that the headphones engine uses.
    parts.speaker = [&speaker](const QString& text) { speaker.speak(text); };
    return parts;
}

}
