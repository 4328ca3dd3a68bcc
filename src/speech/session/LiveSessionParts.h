#pragma once

#include "speech/session/LiveSession.h"

// The session's parts on this machine: the cloud and operator engines, the
// PulseAudio routing, the shared microphone recorder, the session recording
// and the operator's text translation.
namespace LiveSessionParts {
LiveSession::Parts real();
}
