#pragma once

class Defaults;
class FNetworkTool;
class NotificationCenter;
class PXGlobalOptionManager;
class RecordingTool;
struct Endpoints;

// The long-lived services the settings pages use, handed in by whoever
// builds the settings window's content and passed on to each page.
struct SettingsServices {
    PXGlobalOptionManager& options;
    NotificationCenter& notices;
    RecordingTool& recordings;
    Defaults& defaults;
    // The REST client the service-node list comes through, and the
    // endpoints whose key the nodes' keys decrypt with.
    FNetworkTool& network;
    const Endpoints& endpoints;
};
