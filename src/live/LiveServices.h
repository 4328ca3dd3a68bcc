#pragma once

class Defaults;
class Desktop;
class FNetworkTool;
class LiveSession;
class MCGCDTimer;
class NotificationCenter;
class PXGlobalOptionManager;
class PXRecorderManager;
class UserSession;

// The long-lived services the live windows use, handed in by whoever builds
// a window and passed on to the parts that need them.
struct LiveServices {
    // The one live session of the program, which the windows take turns to run.
    LiveSession& session;
    // The input source and the subtitle style.
    PXGlobalOptionManager& options;
    // The signed-in user: a sign-out clears the rows of the user who left.
    UserSession& users;
    // The REST client the language lists come through.
    FNetworkTool& network;
    // The capture, whose failures are told to the user of the running session.
    PXRecorderManager& recorders;
    // The settings notifications the interpreting window follows.
    NotificationCenter& notices;
    // The settings file the tool windows keep their choices in.
    Defaults& defaults;
    // The named timers a tool window stops when its session ends.
    MCGCDTimer& timers;
    // The save panel of a session that could not be saved; none: no panel.
    Desktop* desktop = nullptr;
};
