#include "speech/session/LiveSessionParts.h"

#include "network/FNetworkTool.h"
#include "speech/audio/AudioRoutingService.h"
#include "speech/audio/PXAudioDeviceManager.h"
#include "speech/audio/PXRecorderManager.h"
#include "speech/audio/RecordingTool.h"
#include "speech/audio/SoundServerThread.h"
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

#include <atomic>
#include <mutex>

namespace {

class DeviceRoute : public LiveAudioRoute {
public:
    explicit DeviceRoute(AudioRoutingService& routing)
        : m_routing(routing)
    {
    }
    void switchToSystemCapture(Done done) override
    {
        m_routing.switchToSystemCapture(nullptr, [done = std::move(done)](PXAudioDeviceManager::RoutingResult result) {
            if (done)
                done(PXAudioDeviceManager::messageFor(result));
        });
    }
    void restoreAudioDevices(Done done) override
    {
        m_routing.restoreAudioDevices(nullptr, [done = std::move(done)] {
            if (done)
                done({});
        });
    }

private:
    AudioRoutingService& m_routing;
};

// Lets the frames of one start through to the session until its stop; the
// recorder itself starts and stops on the sound-server thread a moment
// later, and nothing of it reaches the session after the stop.
class FrameGate {
public:
    explicit FrameGate(LiveFrameSource::FrameCallback onFrame)
        : m_onFrame(std::move(onFrame))
    {
    }
    void pass(const QByteArray& frame)
    {
        std::lock_guard guard(m_lock);
        if (!closed.load())
            m_onFrame(frame);
    }
    void close()
    {
        // Waits for a frame being passed on: none follows.
        std::lock_guard guard(m_lock);
        closed = true;
    }
    // Also gives up the recorder's start under way.
    std::atomic<bool> closed { false };

private:
    std::mutex m_lock;
    LiveFrameSource::FrameCallback m_onFrame;
};

// The shared microphone recorder, its frames pointed at the session.
class MicrophoneFrames : public LiveFrameSource {
public:
    MicrophoneFrames(PXRecorderManager& recorders, SoundServerThread& thread)
        : m_recorders(recorders)
        , m_thread(thread)
    {
    }
    void start(FrameCallback onFrame) override
    {
        stopGate();
        auto gate = std::make_shared<FrameGate>(std::move(onFrame));
        m_gate = gate;
        m_recorders.setAudioDataSubject([gate](QByteArrayView frame) { gate->pass(frame.toByteArray()); });
        NlsVoiceRecorder& recorder = m_recorders.recorder();
        // A program that ends gives up a start still waiting on the server.
        std::weak_ptr<FrameGate> weak = gate;
        m_thread.whenFinishing(gate, [weak] {
            if (const std::shared_ptr<FrameGate> alive = weak.lock())
                alive->closed = true;
        });
        m_thread.post([&recorder, gate] {
            // Stopped before its turn came: no capture at all.
            if (!gate->closed.load())
                recorder.start(&gate->closed);
        });
    }
    void stop() override
    {
        stopGate();
        m_recorders.setAudioDataSubject({});
        NlsVoiceRecorder& recorder = m_recorders.recorder();
        m_thread.post([&recorder] { recorder.stop(true); });
    }

private:
    void stopGate()
    {
        if (m_gate)
            m_gate->close();
        m_gate.reset();
    }
    PXRecorderManager& m_recorders;
    SoundServerThread& m_thread;
    std::shared_ptr<FrameGate> m_gate;
};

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
    return [&speechManager, &headphonesSpeechManager, &operatorRecognizer, &network](
               LiveEngineKind kind) -> std::unique_ptr<LiveEngine> {
        switch (kind) {
        case LiveEngineKind::cloudTranslation:
            return std::make_unique<CloudSpeechEngine>(speechManager, true);
        case LiveEngineKind::cloudRecognition:
            return std::make_unique<CloudSpeechEngine>(speechManager, false);
        case LiveEngineKind::headphones:
            return std::make_unique<HeadphonesEngine>(headphonesSpeechManager);
        case LiveEngineKind::operatorRecognizer:
            return std::make_unique<OperatorRecognizerEngine>(operatorRecognizer, network);
        }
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
    parts.route = std::make_shared<DeviceRoute>(services.routing);
    parts.frames = std::make_shared<MicrophoneFrames>(services.recorders, services.soundServer);
    parts.recorder = std::make_shared<SessionRecording>(services.recordings);
    parts.translator = textTranslator(services.endpoints, services.defaults, services.network);
    SubtitleTool& share = services.liveShare;
    parts.share = [&share](const QString& message) { share.write(message); };
    WRSDKEJManager& speaker = services.headphonesSpeechManager;
    parts.speaker = [&speaker](const QString& text) { speaker.speak(text); };
    return parts;
}

}
