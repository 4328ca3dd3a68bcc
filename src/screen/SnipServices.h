#pragma once

class Defaults;
class HotKeyRegistrar;
class NotificationCenter;
class ScreenTool;
class UserSession;

// What a snip session and its panels use: the settings (the remembered
// region), the notices between panels, the Esc key, the signed-in user and
// the screen text engine. Each outlives the sessions handed it.
struct SnipServices {
    Defaults& defaults;
    NotificationCenter& notifications;
    HotKeyRegistrar& hotKeys;
    UserSession& users;
    ScreenTool& screenTool;

    // The program's own, for the accessors that still hand out a session
    // made on first use where no program owns one.
    static SnipServices programWide();
};
