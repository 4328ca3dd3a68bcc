#pragma once

#include <QString>
#include <functional>

// Routing of the session's sound: the microphone, or the computer's own
// sound through the loopback device while an aggregate output keeps it
// audible. restoreAudioDevices puts the defaults back. A sound server may
// take seconds for either, so both answer later: done runs on the GUI
// thread once the route is in place (possibly before the call returns),
// with an empty text, or with why the computer's own sound cannot be
// captured, for the user.
class LiveAudioRoute {
public:
    using Done = std::function<void(const QString& problem)>;
    virtual ~LiveAudioRoute() = default;
    virtual void switchToSystemCapture(Done done) = 0;
    virtual void restoreAudioDevices(Done done) = 0;
};
