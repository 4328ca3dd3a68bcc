#pragma once

#include "speech/session/LiveSession.h"

class Defaults;
class FNetworkTool;
class AudioRoutingService;
class OrvTool;
class PXRecorderManager;
class RecordingTool;
class SoundServerThread;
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
    // The thread where the program waits for the sound server, and the
    // routing that runs on it.
    SoundServerThread& soundServer;
    AudioRoutingService& routing;
    PXRecorderManager& recorders;
    RecordingTool& recordings;
    WRSDKManager& speechManager;
    WRSDKEJManager& headphonesSpeechManager;
    OrvTool& operatorRecognizer;
    SubtitleTool& liveShare;
};

// The session's parts on this machine: the cloud and operator engines, the
// PulseAudio routing, the shared microphone recorder, the session recording,
// the operator's text translation, the live-share socket and the
// headphones' speech. The routing and the microphone's start and stop wait
// for the sound server on its own thread, never on the window's.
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
