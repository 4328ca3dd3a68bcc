#pragma once

#include "speech/session/LiveSession.h"

class Defaults;
class FNetworkTool;
class OrvTool;
class PXAudioDeviceManager;
class PXRecorderManager;
class RecordingTool;
class SubtitleTool;
class WRSDKEJManager;
class WRSDKManager;
struct Endpoints;

// The speech and sound services the session's parts run on; their owner
// keeps them for as long as the parts are in use.
struct LiveSessionServices {
    const Endpoints& endpoints;
    Defaults& defaults;
    FNetworkTool& network;
    PXAudioDeviceManager& audioDevices;
    PXRecorderManager& recorders;
    RecordingTool& recordings;
    WRSDKManager& speechManager;
    WRSDKEJManager& headphonesSpeechManager;
    OrvTool& operatorRecognizer;
    SubtitleTool& liveShare;
};

// The session's parts on this machine: the cloud and operator engines, the
// PulseAudio routing, the shared microphone recorder, the session recording,
// the operator's text translation, the live-share socket, the check of the
// computer's own sound and the headphones' speech.
namespace LiveSessionParts {
// The engines of each kind over the speech managers and the operator's
// recogniser, whose key comes through the REST client.
LiveSession::EngineFactory engines(WRSDKManager& speechManager, WRSDKEJManager& headphonesSpeechManager,
    OrvTool& operatorRecognizer, FNetworkTool& network);
// The operator's text translation through the REST client.
std::shared_ptr<LiveTextTranslator> textTranslator(
    const Endpoints& endpoints, Defaults& defaults, FNetworkTool& network);
LiveSession::Parts real(const LiveSessionServices& services);
}
