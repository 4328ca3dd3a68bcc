// The interpreting window on the computer's own sound, with the program's
// routing, capture and recording on a sound server of the test's own whose
// session manager the test stops: the start control and the window's close
// answer while the routing still waits on the server.
#include "LiveFixture.h"
#include "kit/CustomButton.h"
#include "speech/audio/AudioRoutingService.h"
#include "speech/audio/PulseDeviceBackend.h"
#include "speech/audio/RoutingStateFile.h"
#include "speech/audio/SoundServerThread.h"
#include "speech/session/LiveSessionParts.h"
#include "support/Input.h"
#include "support/SecondSoundServer.h"

#include <optional>

using namespace LiveTest;

namespace {

constexpr int kHangGuardMs = 60000;

class Audio_SlowSoundServerWindow : public LiveFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LiveFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(server.startForStalls(before));
        if (IsSkipped())
            return;
        use.emplace(server);
        thread.emplace();
        routing.emplace(*thread, PulseDeviceBackend::factory(), RoutingStateFile::defaultPath());
        Program& p = program();
        LiveSession::Parts parts = LiveSessionParts::real(
            { p.endpoints(), p.defaults(), p.network(), *thread, *routing, p.recorders(), p.recordings(),
                p.speechManager(), p.headphonesSpeechManager(), p.operatorRecognizer(), p.liveShare() });
        const LiveSession::Parts fakes = liveSession().parts();
        parts.engines = fakes.engines;
        parts.translator = fakes.translator;
        liveSession().setParts(parts);
        ASSERT_TRUE(thread->waitForJobs(kHangGuardMs));
    }
    void TearDown() override
    {
        stall.reset();
        LiveFixture::TearDown();
        routing.reset();
        thread.reset();
        use.reset();
    }

    SecondSoundServer server;
    SecondSoundServer::Defaults before;
    std::optional<SecondSoundServer::Use> use;
    std::optional<SoundServerThread> thread;
    std::optional<AudioRoutingService> routing;
    std::optional<SecondSoundServer::Stall> stall;
};

// 开始 while the session manager is stopped: once the start's overlay is
// gone the switch still waits on the server, and 结束 ends the session at
// once; the window then closes. The user's defaults are back once the
// session manager goes on.
TEST_F(Audio_SlowSoundServerWindow, TheStartControlAndTheCloseAnswerDuringASlowSwitch)
{
    scriptLanguages(peer, sources(), targets());
    open();
    globalOptions().setIsMicRelay(false);
    stall.emplace(server);
    CustomButton* start = vc->optionView()->startBtn();
    // The lists' loading overlay goes first.
    ASSERT_TRUE(TestEnv::waitFor([this] { return !vc->tipView()->isAttached(); }, kHangGuardMs));
    TestInput::click(start);
    ASSERT_TRUE(vc->isPlaying);
    ASSERT_TRUE(TestEnv::waitFor([this] { return !vc->tipView()->isAttached(); }, kHangGuardMs));
    // The switch waits for defaults the stopped session manager never
    // reports, longer than the start's overlay lasts.
    ASSERT_EQ(liveSession().state(), LiveSessionState::starting);

    TestInput::click(start);
    EXPECT_FALSE(vc->isPlaying);
    EXPECT_EQ(start->titleLab()->text(), "开始");
    EXPECT_FALSE(liveSession().isActive());
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(log.calls.join(' ').contains("engine.start"));

    stall.reset();
    ASSERT_TRUE(thread->waitForJobs(kHangGuardMs));
    const QString stateFolder = QFileInfo(RoutingStateFile::defaultPath()).path();
    EXPECT_TRUE(TestEnv::waitFor(
        [&] { return QDir(stateFolder).entryList({ "audio-routing*.json" }, QDir::Files).isEmpty(); }, kHangGuardMs));
    EXPECT_EQ(server.settledDefaults(), before);
}

}
