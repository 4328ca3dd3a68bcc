/*
 * Checks the microphone permission check against a backend with a fixed status, and once against
 * the system's own. The check returns the text to show the user, which is empty when access is
 * granted, and requests access in the other cases.
 */
#include "speech/audio/MicroManagement.h"

#include "LogLines.h"
#include "speech/audio/MicPermission.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

struct PermissionCase {
    const char* name;
    MicAuthStatus status;
    const char* text; // the HUD text and console line; empty when none
    bool asks;
};

// The backend is set through a static function and so outlasts a test; the destructor puts the
// system's back even after a failed assertion.
class MicroManagementTable : public ::testing::TestWithParam<PermissionCase> {
protected:
    ~MicroManagementTable() override { MicPermission::setBackend(nullptr); }
};

TEST_P(MicroManagementTable, TellsTheUserAndAsksOnlyWithoutAccess)
{
    const PermissionCase& c = GetParam();
    int requests = 0;
    // The backend answers a request with false and counts it in requests. For "denied" the test
    // expects one request and the text "没有授权".
    MicPermission::setBackend(MicPermission::makeFixedBackend(c.status, false, &requests));
    LogLines log;
    const QString hud = MicroManagement::checkMicrophoneAuthorization();
    EXPECT_EQ(hud, QString::fromUtf8(c.text));
    EXPECT_EQ(requests, c.asks ? 1 : 0);
    if (c.asks) {
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.text)));
        // The answer to the request may be logged after the check has returned, so it is waited
        // for.
        EXPECT_TRUE(TestEnv::waitFor([&] { return log.contains(QStringLiteral("授权结果 false")); }));
    } else {
        EXPECT_EQ(log.lines(), QStringList { QStringLiteral("已经授权") });
    }
}

INSTANTIATE_TEST_SUITE_P(Statuses, MicroManagementTable,
    ::testing::Values(PermissionCase { "notDetermined", MicAuthStatus::notDetermined, "没有麦克风权限", true },
        PermissionCase { "restricted", MicAuthStatus::restricted, "没有授权麦克风", true },
        PermissionCase { "denied", MicAuthStatus::denied, "没有授权", true },
        PermissionCase { "authorized", MicAuthStatus::authorized, "", false }),
    [](const ::testing::TestParamInfo<PermissionCase>& info) { return std::string(info.param.name); });

// Linux has no microphone permission: the system backend always allows it.
TEST(MicroManagement, OnThisSystemAccessIsGranted)
{
    MicPermission::setBackend(nullptr);
    EXPECT_EQ(MicPermission::backend().status(), MicAuthStatus::authorized);
    EXPECT_TRUE(MicroManagement::checkMicrophoneAuthorization().isEmpty());
}

}
