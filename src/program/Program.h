#pragma once

#include "platform/core/ServiceSlot.h"
#include "platform/ui/Desktop.h"

#include <memory>

class AppDelegate;
class Defaults;
class Endpoints;
class FNetworkTool;
class HomeToolWindows;
class HotKeyRegistrar;
class LiveSession;
class MCGCDTimer;
class NotificationCenter;
class OrvTool;
class PXAudioDeviceManager;
class PXGlobalOptionManager;
class PXRecorderManager;
class PortalShortcuts;
class ProgramShutdown;
class RecordingTool;
class RemoteImageLoader;
class ScreenTable;
class ScreenTanslateTool;
class ScreenTool;
class SecretStore;
class SnipManager;
struct SnipServices;
class SubtitleTool;
class TerminationSignals;
class UserSession;
class WRSDKEJManager;
class WRSDKManager;

// The owner of the program's long-lived services. main() builds one after
// the application object; each service is built once, in the order of the
// members below (a service comes after those it uses), and destroyed in
// the reverse order when the program ends, before the application object.
class Program {
public:
    // The screens' desktop is the one given, else the program's own
    // (ProgramDesktop).
    explicit Program(std::unique_ptr<Desktop> desktop = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    NotificationCenter& notificationCenter() { return *m_notificationCenter; }
    Defaults& defaults() { return *m_defaults; }
    SecretStore& secretStore() { return *m_secretStore; }
    Endpoints& endpoints() { return *m_endpoints; }
    TerminationSignals& terminationSignals() { return *m_terminationSignals; }
    UserSession& userSession() { return *m_userSession; }
    FNetworkTool& network() { return *m_network; }
    RemoteImageLoader& remoteImages() { return *m_remoteImages; }
    PXAudioDeviceManager& audioDevices() { return *m_audioDevices; }
    PXRecorderManager& recorders() { return *m_recorders; }
    RecordingTool& recordings() { return *m_recordings; }
    WRSDKManager& speechManager() { return *m_speechManager; }
    WRSDKEJManager& headphonesSpeechManager() { return *m_headphonesSpeechManager; }
    OrvTool& operatorRecognizer() { return *m_operatorRecognizer; }
    SubtitleTool& liveShare() { return *m_liveShare; }
    LiveSession& liveSession() { return *m_liveSession; }
    HotKeyRegistrar& hotKeys() { return *m_hotKeys; }
    PortalShortcuts& portalShortcuts() { return *m_portalShortcuts; }
    MCGCDTimer& timers() { return *m_timers; }
    PXGlobalOptionManager& options() { return *m_options; }
    ScreenTool& screenTool() { return *m_screenTool; }
    SnipManager& snips() { return *m_snips; }
    ScreenTanslateTool& screenTranslation() { return *m_screenTranslation; }
    // The browser, file panels, quit and notices the screens ask for.
    Desktop& desktop();
    ScreenTable& screens() { return *m_screens; }
    HomeToolWindows& toolWindows() { return *m_toolWindows; }
    AppDelegate& appDelegate() { return *m_appDelegate; }
    ProgramShutdown& shutdown() { return *m_shutdown; }

private:
    SnipServices snipServices();

    // Set first, cleared last: while it is set, a service reached before
    // its turn stops the program instead of being made twice.
    struct Owning {
        Owning();
        ~Owning();
    } m_owning;

    // Settings, secrets, addresses, the signal handlers.
    OwnedService<NotificationCenter> m_notificationCenter;
    OwnedService<Defaults> m_defaults;
    OwnedService<SecretStore> m_secretStore;
    OwnedService<Endpoints> m_endpoints;
    OwnedService<TerminationSignals> m_terminationSignals;
    // The user session, then the REST client.
    OwnedService<UserSession> m_userSession;
    OwnedService<FNetworkTool> m_network;
    OwnedService<RemoteImageLoader> m_remoteImages;
    // Sound: devices, recorders, recordings.
    OwnedService<PXAudioDeviceManager> m_audioDevices;
    OwnedService<PXRecorderManager> m_recorders;
    OwnedService<RecordingTool> m_recordings;
    // Speech: the managers, the operator's recogniser, live share, then the
    // live session that drives them.
    OwnedService<WRSDKManager> m_speechManager;
    OwnedService<WRSDKEJManager> m_headphonesSpeechManager;
    OwnedService<OrvTool> m_operatorRecognizer;
    OwnedService<SubtitleTool> m_liveShare;
    OwnedService<LiveSession> m_liveSession;
    // Global keys (the portal first: the registrar binds through it).
    OwnedService<PortalShortcuts> m_portalShortcuts;
    OwnedService<HotKeyRegistrar> m_hotKeys;
    // Named timers.
    OwnedService<MCGCDTimer> m_timers;
    // The screens' factories (filled by the wiring), then the options
    // object and its windows.
    OwnedService<ScreenTable> m_screens;
    OwnedService<PXGlobalOptionManager> m_options;
    // Screen capture, the snip and the screen translation.
    OwnedService<ScreenTool> m_screenTool;
    OwnedService<SnipManager> m_snips;
    OwnedService<ScreenTanslateTool> m_screenTranslation;
    // The desktop the screens use, then the tool windows, the main window,
    // the orderly end.
    std::unique_ptr<Desktop> m_desktop;
    OwnedService<HomeToolWindows> m_toolWindows;
    OwnedService<AppDelegate> m_appDelegate;
    OwnedService<ProgramShutdown> m_shutdown;
};
