#include "speech/audio/PXAudioDeviceManager.h"
#include "speech/audio/PulseDeviceBackend.h"
#include "support/SecondSoundServer.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

struct LoopbackCase {
    const char* name;
    // The user made the loopback output "CorvelOutput 2ch" themselves.
    bool usersOwn;
};

class Audio_SlowSessionManager : public ::testing::TestWithParam<LoopbackCase> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(server.startForStalls(before));
        if (IsSkipped())
            return;
        if (GetParam().usersOwn) {
            bool made = false;
            server.pactl({ QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                             QStringLiteral("sink_name=users_loopback"),
                             QStringLiteral("sink_properties='device.description=\"CorvelOutput 2ch\"'") },
                &made);
            ASSERT_TRUE(made);
        }
        ASSERT_EQ(before.sink, QStringLiteral("speakers"));
        ASSERT_EQ(before.source, QStringLiteral("speakers.monitor"));
    }

    SecondSoundServer server;
    SecondSoundServer::Defaults before;
};

// The session manager is stopped across the switch and the restore, and
// applies what it was asked only afterwards, in the order asked: the user's
// defaults, in use and as the session manager keeps and stores them, are
// what they were.
TEST_P(Audio_SlowSessionManager, ASessionGivesTheUsersDefaultsBack)
{
    SecondSoundServer::Use use(server);
    PXAudioDeviceManager manager(std::make_unique<PulseDeviceBackend>());
    {
        SecondSoundServer::Stall stalled(server);
        manager.switchToSystemCapture();
        manager.restoreAudioDevices();
    }
    EXPECT_EQ(server.settledDefaults(), before);
    EXPECT_TRUE(TestEnv::waitFor([&] { return server.storedDefaults() == before.configured; }, 60000))
        << server.storedDefaults().sink.toStdString() << " / " << server.storedDefaults().source.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Audio_Loopbacks, Audio_SlowSessionManager,
    ::testing::Values(LoopbackCase { "made_by_the_program", false }, LoopbackCase { "made_by_the_user", true }),
    [](const ::testing::TestParamInfo<LoopbackCase>& info) { return std::string(info.param.name); });

}
