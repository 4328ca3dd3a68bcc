#pragma once

class AppDelegate;
class Defaults;
class NotificationCenter;
class PortalShortcuts;
class ScreenTool;
class SnipManager;

// What the screen translation page and its shortcut panel use: the stored
// language pair and keys, the notice of changed keys, the desktop's
// shortcut portal, the screen text engine, the region snip, and the start-up
// object that registers the screen-translation key again.
struct ScreenPageServices {
    Defaults& defaults;
    NotificationCenter& notifications;
    PortalShortcuts& shortcuts;
    ScreenTool& screenTool;
    SnipManager& snips;
    AppDelegate& app;
};
