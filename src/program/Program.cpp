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
#include "speech/audio/PXAudioDeviceManager.h"
#include "speech/audio/PXRecorderManager.h"
#include "speech/audio/PulseDeviceBackend.h"
#include "speech/audio/RecordingTool.h"
#include "speech/audio/RoutingStateFile.h"
#include "speech/cloud/WRSDKEJManager.h"
#include "speech/cloud/WRSDKManager.h"
#include "speech/operator/OrvTool.h"
#include "speech/session/LiveSession.h"
#include "speech/share/SubtitleTool.h"

Program::Owning::Owning()
{
    ServiceSlots::programOwns() = true;
}

Program::Owning::~Owning()
{
    ServiceSlots::programOwns() = false;
}

Program::Program(std::unique_ptr<Desktop> desktop)
    : m_endpoints(Endpoints::fromBuild())
    , m_userSession(*m_defaults, *m_secretStore)
    , m_network(*m_userSession, *m_endpoints)
    , m_audioDevices(std::make_unique<PulseDeviceBackend>(), RoutingStateFile::defaultPath())
    , m_recordings(RecordingTool::documentsPath())
    , m_speechManager(*m_endpoints, *m_network)
    , m_headphonesSpeechManager(*m_endpoints, *m_defaults)
    , m_operatorRecognizer(*m_endpoints, *m_defaults)
    , m_liveShare(*m_endpoints)
    , m_liveSession(*m_defaults)
    , m_hotKeys(*m_portalShortcuts)
    , m_options(*m_screens, *m_liveSession, *m_defaults, *m_notificationCenter)
    , m_screenTool(*m_network, *m_endpoints, *m_defaults)
    , m_snips(snipServices())
    , m_screenTranslation(snipServices())
    , m_desktop(desktop ? std::move(desktop)
                        : std::make_unique<ProgramDesktop>(
                            [this] { appDelegate().quit(); }, [this] { return appDelegate().window(); }))
    , m_toolWindows(*m_screens, *m_userSession, *m_options)
    , m_appDelegate(*m_screens, *m_options, *m_hotKeys, *m_portalShortcuts, *m_liveSession, *m_defaults, *m_userSession)
    , m_shutdown(*m_terminationSignals, *m_liveSession, *m_liveShare)
{
    m_liveSession->stopOnSignOut(*m_userSession);
}

Program::~Program() = default;

SnipServices Program::snipServices()
{
    return SnipServices { *m_defaults, *m_notificationCenter, *m_hotKeys, *m_userSession, *m_screenTool };
}

Desktop& Program::desktop()
{
    return *m_desktop;
}
