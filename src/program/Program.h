#pragma once

#include "platform/ui/Desktop.h"

#include <memory>

class AppDelegate;
class AudioRoutingService;
class Defaults;
class Endpoints;
class FNetworkTool;
class HomeToolWindows;
class HotKeyRegistrar;
class LiveSession;
class MCGCDTimer;
class NotificationCenter;
class OrvTool;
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
class SoundServerThread;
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
    SoundServerThread& soundServer() { return *m_soundServer; }
    AudioRoutingService& audioRouting() { return *m_audioRouting; }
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

    // Settings, secrets, addresses, the signal handlers.
    std::unique_ptr<NotificationCenter> m_notificationCenter;
    std::unique_ptr<Defaults> m_defaults;
    std::unique_ptr<SecretStore> m_secretStore;
    std::unique_ptr<Endpoints> m_endpoints;
    std::unique_ptr<TerminationSignals> m_terminationSignals;
    // The user session, then the REST client.
    std::unique_ptr<UserSession> m_userSession;
    std::unique_ptr<FNetworkTool> m_network;
    std::unique_ptr<RemoteImageLoader> m_remoteImages;
    // Sound: the thread where the program waits for the sound server (it
    // ends first, in the destructor), the routing on it, recorders,
    // recordings.
    std::unique_ptr<SoundServerThread> m_soundServer;
    std::unique_ptr<AudioRoutingService> m_audioRouting;
    std::unique_ptr<PXRecorderManager> m_recorders;
    std::unique_ptr<RecordingTool> m_recordings;
    // Speech: the managers, the operator's recogniser, live share, then the
    // live session that drives them.
    std::unique_ptr<WRSDKManager> m_speechManager;
    std::unique_ptr<WRSDKEJManager> m_headphonesSpeechManager;
    std::unique_ptr<OrvTool> m_operatorRecognizer;
    std::unique_ptr<SubtitleTool> m_liveShare;
    std::unique_ptr<LiveSession> m_liveSession;
    // Global keys (the portal first: the registrar binds through it).
    std::unique_ptr<PortalShortcuts> m_portalShortcuts;
    std::unique_ptr<HotKeyRegistrar> m_hotKeys;
    // Named timers.
    std::unique_ptr<MCGCDTimer> m_timers;
    // The screens' factories (filled by the wiring), then the options
    // object and its windows.
    std::unique_ptr<ScreenTable> m_screens;
    std::unique_ptr<PXGlobalOptionManager> m_options;
    // Screen capture, the snip and the screen translation.
    std::unique_ptr<ScreenTool> m_screenTool;
    std::unique_ptr<SnipManager> m_snips;
    std::unique_ptr<ScreenTanslateTool> m_screenTranslation;
    // The desktop the screens use, then the tool windows, the main window,
    // the orderly end.
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<HomeToolWindows> m_toolWindows;
    std::unique_ptr<AppDelegate> m_appDelegate;
    std::unique_ptr<ProgramShutdown> m_shutdown;
};
