#pragma once

// Routing of the session's sound: the microphone, or the computer's own
// sound through the loopback device while an aggregate output keeps it
// audible. restoreAudioDevices puts the defaults back.
class LiveAudioRoute {
public:
    virtual ~LiveAudioRoute() = default;
    virtual void switchToSystemCapture() = 0;
    virtual void restoreAudioDevices() = 0;
};
