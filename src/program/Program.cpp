/*
 * Builds the program's services in one constructor and passes each the earlier ones it works with,
 * so no service has to look up another through a global. The body then makes the one link that
 * needs two finished services, and the destructor stops the sound-server thread before the members
 * go. What the services do together beyond that is set up later by the wiring functions, through
 * the accessors.
 */
#include "program/Program.h"

#include "app/AppDelegate.h"
#include "app/PXGlobalOptionManager.h"
#include "app/ScreenTable.h"
#include "home/HomeToolWindows.h"
#include "kit/MCGCDTimer.h"
#include "kit/RemoteImageLoader.h"
#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/HotKeyRegistrar.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PortalShortcuts.h"
#include "platform/core/SecretStore.h"
#include "platform/core/TerminationSignals.h"
#include "program/ProgramDesktop.h"
#include "program/ProgramShutdown.h"
#include "records/UserSession.h"
#include "screen/ScreenTanslateTool.h"
#include "screen/ScreenTool.h"
#include "screen/SnipManager.h"
#include "speech/audio/AudioRoutingService.h"
#include "speech/audio/PXRecorderManager.h"
#include "speech/audio/PulseCaptureBackend.h"
#include "speech/audio/PulseDeviceBackend.h"
#include "speech/audio/PulseOutputBackend.h"
#include "speech/audio/RecordingTool.h"
#include "speech/audio/RoutingStateFile.h"
#include "speech/audio/SoundServerThread.h"
#include "speech/audio/ThreadedCaptureStart.h"
#include "speech/audio/ThreadedOutputStart.h"
#include "speech/cloud/WRSDKEJManager.h"
#include "speech/cloud/WRSDKManager.h"
#include "speech/operator/OrvTool.h"
#include "speech/session/LiveSession.h"
#include "speech/share/SubtitleTool.h"

// Members are built in the order the header declares them, whatever the order of this list. Most
// initialisers dereference earlier members, so moving a service in the header above one it uses
// would dereference an empty pointer. The desktop's two closures are the exception: they name the
// app delegate, which is built after the desktop, and so may only be called once construction is
// over. They can hold this because a Program is neither copied nor moved.
Program::Program(std::unique_ptr<Desktop> desktop)
    : m_notificationCenter(std::make_unique<NotificationCenter>())
    , m_defaults(std::make_unique<Defaults>())
    , m_secretStore(std::make_unique<SecretStore>())
    , m_endpoints(std::make_unique<Endpoints>(Endpoints::fromBuild()))
    , m_terminationSignals(std::make_unique<TerminationSignals>())
    , m_userSession(std::make_unique<UserSession>(*m_defaults, *m_secretStore))
    , m_network(std::make_unique<FNetworkTool>(*m_userSession, *m_endpoints))
    , m_remoteImages(std::make_unique<RemoteImageLoader>())
    , m_soundServer(std::make_unique<SoundServerThread>())
    , m_audioRouting(std::make_unique<AudioRoutingService>(
          *m_soundServer, PulseDeviceBackend::factory(), RoutingStateFile::defaultPath()))
    , m_recorders(std::make_unique<PXRecorderManager>())
    , m_recordings(std::make_unique<RecordingTool>(RecordingTool::documentsPath(),
          ThreadedCaptureStart::factory(PulseCaptureBackend::factory(), *m_soundServer),
          ThreadedOutputStart::factory(PulseOutputBackend::factory(), *m_soundServer)))
    , m_speechManager(std::make_unique<WRSDKManager>(*m_endpoints, *m_network))
    , m_headphonesSpeechManager(std::make_unique<WRSDKEJManager>(*m_endpoints, *m_defaults))
    , m_operatorRecognizer(std::make_unique<OrvTool>(*m_endpoints, *m_defaults))
    , m_liveShare(std::make_unique<SubtitleTool>(*m_endpoints))
    , m_liveSession(std::make_unique<LiveSession>(*m_defaults))
    , m_portalShortcuts(std::make_unique<PortalShortcuts>())
    , m_hotKeys(std::make_unique<HotKeyRegistrar>(*m_portalShortcuts))
    , m_timers(std::make_unique<MCGCDTimer>())
    , m_screens(std::make_unique<ScreenTable>())
    , m_options(std::make_unique<PXGlobalOptionManager>(*m_screens, *m_liveSession, *m_defaults, *m_notificationCenter))
    , m_screenTool(std::make_unique<ScreenTool>(*m_network, *m_endpoints, *m_defaults))
    , m_snips(std::make_unique<SnipManager>(snipServices()))
    , m_screenTranslation(std::make_unique<ScreenTanslateTool>(snipServices()))
    , m_desktop(desktop ? std::move(desktop)
                        : std::make_unique<ProgramDesktop>(
                            [this] { appDelegate().quit(); }, [this] { return appDelegate().window(); }))
    , m_toolWindows(std::make_unique<HomeToolWindows>(*m_screens, *m_userSession, *m_options))
    , m_appDelegate(std::make_unique<AppDelegate>(
          *m_screens, *m_options, *m_hotKeys, *m_portalShortcuts, *m_liveSession, *m_defaults, *m_userSession))
    , m_shutdown(std::make_unique<ProgramShutdown>(*m_terminationSignals, *m_liveSession, *m_liveShare))
{
    // The session is not given the user session when it is built, so the two are joined here. The
    // user session is declared earlier and so outlives it.
    m_liveSession->stopOnSignOut(*m_userSession);
}

// The body runs before any member is destroyed, so a job still under way finds every service in
// place.
Program::~Program()
{
    // The sound-server thread's jobs use the recorders and the routing:
    // it ends (after the job under way) before they go.
    m_soundServer->finish();
}

// Called from the constructor's list, for the snip and again for the screen translation. All five
// members it reads must therefore be declared before those two; the screen tool is the last of
// them.
SnipServices Program::snipServices()
{
    return SnipServices { *m_defaults, *m_notificationCenter, *m_hotKeys, *m_userSession, *m_screenTool };
}

// Never null after construction: the constructor takes the desktop it was given or makes its own.
// It is not replaced later, so the screen factories can keep this reference.
Desktop& Program::desktop()
{
    return *m_desktop;
}
