#pragma once

#include "speech/session/LiveSession.h"

// The session's parts on this machine: the cloud and operator engines, the
// PulseAudio routing, the shared microphone recorder, the session recording,
// the operator's text translation, the live-share socket, the check of the
// computer's own sound and the headphones' speech.
namespace LiveSessionParts {
LiveSession::Parts real();
}
