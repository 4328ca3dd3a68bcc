#pragma once

class Defaults;
class NotificationCenter;
class PXGlobalOptionManager;
class RecordingTool;

// The long-lived services the settings pages use, handed in by whoever
// builds the settings window's content and passed on to each page.
struct SettingsServices {
    PXGlobalOptionManager& options;
    NotificationCenter& notices;
    RecordingTool& recordings;
    Defaults& defaults;
};
