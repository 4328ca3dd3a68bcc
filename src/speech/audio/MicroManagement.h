#pragma once

#include <QString>

// Checks whether the program may use the microphone and asks for access when
// it may not. Runs on the main thread.
class MicroManagement {
public:
    // Logs the state, asks the system for access where needed, and returns
    // the text the caller shows in the HUD (empty when there is nothing to
    // tell the user).
    static QString checkMicrophoneAuthorization();
};
