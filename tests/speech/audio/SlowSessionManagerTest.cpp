#include "PulseTestTools.h"
#include "SecondSoundServer.h"
#include "speech/audio/PXAudioDeviceManager.h"
#include "speech/audio/PulseDeviceBackend.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

using namespace PulseTestTools;

// Points this process's sound clients at another server while it lives.
class UsingServer {
public:
    explicit UsingServer(const SecondSoundServer& server)
        : m_before(qgetenv("PULSE_SERVER"))
    {
        qputenv("PULSE_SERVER", server.environment().value(QStringLiteral("PULSE_SERVER")).toUtf8());
    }
    ~UsingServer() { qputenv("PULSE_SERVER", m_before); }

private:
    QByteArray m_before;
};

// The server's session manager stopped while it lives.
class Stalled {
public:
    explicit Stalled(SecondSoundServer& server)
        : m_server(server)
    {
        m_server.stopSessionManager();
    }
    ~Stalled() { m_server.continueSessionManager(); }

private:
    SecondSoundServer& m_server;
};

// The user's defaults as the server uses them and as its session manager
// keeps them.
struct UsersDefaults {
    QString sink;
    QString source;
    SecondSoundServer::Configured configured;
    bool operator==(const UsersDefaults&) const = default;
};

std::ostream& operator<<(std::ostream& out, const UsersDefaults& d)
{
    return out << d.sink.toStdString() << " / " << d.source.toStdString() << " (configured "
               << d.configured.sink.toStdString() << " / " << d.configured.source.toStdString() << ")";
}

// Once the session manager has handled everything asked of it so far: it
// answers a request made after them, and a second one after the defaults
// it decided on the way.
std::optional<UsersDefaults> settledDefaults(const SecondSoundServer& server)
{
    if (!server.configuredDefaults())
        return std::nullopt;
    const std::optional<SecondSoundServer::Configured> configured = server.configuredDefaults();
    if (!configured)
        return std::nullopt;
    return UsersDefaults { server.defaultSink(), server.defaultSource(), *configured };
}

struct LoopbackCase {
    const char* name;
    // The user made the loopback output "CorvelOutput 2ch" themselves.
    bool usersOwn;
};

class Audio_SlowSessionManager : public ::testing::TestWithParam<LoopbackCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.failure().toStdString();
        if (!server.hasSessionManager())
            GTEST_SKIP() << "this sound server has no session manager";
        if (GetParam().usersOwn) {
            bool made = false;
            server.pactl({ QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                             QStringLiteral("sink_name=users_loopback"),
                             QStringLiteral("sink_properties='device.description=\"CorvelOutput 2ch\"'") },
                &made);
            ASSERT_TRUE(made);
        }
        const std::optional<UsersDefaults> settled = settledDefaults(server);
        ASSERT_TRUE(settled);
        before = *settled;
        ASSERT_EQ(before.sink, QStringLiteral("speakers"));
        ASSERT_EQ(before.source, QStringLiteral("speakers.monitor"));
    }

    // After the session manager was continued: the defaults it settles on,
    // in use and kept, and the one it stores.
    void expectTheUsersDefaults()
    {
        EXPECT_EQ(settledDefaults(server), before);
        EXPECT_TRUE(TestEnv::waitFor([&] { return server.storedDefaults() == before.configured; }, 60000))
            << server.storedDefaults().sink.toStdString() << " / " << server.storedDefaults().source.toStdString();
    }

    SecondSoundServer server;
    UsersDefaults before;
};

// The session manager is stopped across the switch and the restore, and
// applies what it was asked only afterwards, in the order asked.
TEST_P(Audio_SlowSessionManager, ASessionGivesTheUsersDefaultsBack)
{
    UsingServer use(server);
    PXAudioDeviceManager manager(std::make_unique<PulseDeviceBackend>());
    {
        Stalled stalled(server);
        manager.switchToSystemCapture();
        manager.restoreAudioDevices();
    }
    expectTheUsersDefaults();
}

INSTANTIATE_TEST_SUITE_P(Audio_Loopbacks, Audio_SlowSessionManager,
    ::testing::Values(LoopbackCase { "made_by_the_program", false }, LoopbackCase { "made_by_the_user", true }),
    [](const ::testing::TestParamInfo<LoopbackCase>& info) { return std::string(info.param.name); });

}
