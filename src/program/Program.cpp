#include "program/Program.h"

#include "app/AppDelegate.h"
#include "app/PXGlobalOptionManager.h"
#include "app/ScreenTable.h"
#include "home/HomeToolWindows.h"
#include "kit/MCGCDTimer.h"
#include "kit/RemoteImageLoader.h"
#include "kit/TipAlertView.h"
#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/HotKeyRegistrar.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PortalShortcuts.h"
#include "platform/core/SecretStore.h"
#include "platform/core/TerminationSignals.h"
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

Program::Program()
    : m_endpoints(Endpoints::fromBuild())
    , m_audioDevices(std::make_unique<PulseDeviceBackend>(), RoutingStateFile::defaultPath())
    , m_recordings(RecordingTool::documentsPath())
    , m_toolWindows(*m_screens, *m_userSession, *m_options)
{
    m_liveSession->stopOnSignOut(*m_userSession);
}

Program::~Program() = default;
