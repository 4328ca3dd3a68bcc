#include "program/ProgramDesktop.h"

#include "app/AppDelegate.h"
#include "kit/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "support/FakeDesktop.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"

#include <gtest/gtest.h>

// The program's own desktop ends the program through its one ordered
// shutdown and shows its notices in the HUD over the window asked for.
TEST(ProgramDesktop, QuitRunsTheProgramsShutdownAndNoticesShowInTheHud)
{
    ProgramHarness harness;
    Program& program = harness.program();
    ASSERT_NE(dynamic_cast<ProgramDesktop*>(&program.desktop()), nullptr);
    int quits = 0;
    program.appDelegate().setQuitHandler([&quits] { ++quits; });
    program.desktop().quit();
    EXPECT_EQ(quits, 1);

    WindowHost window;
    window.resize(600, 400);
    window.show();
    TestEnv::spin(20);
    program.desktop().showNotice(QStringLiteral("未能打开浏览器"), &window);
    EXPECT_TRUE(ProgressHUD::over(window).isShowing());
    EXPECT_EQ(ProgressHUD::over(window).status(), "未能打开浏览器");
    ProgressHUD::over(window).hide(false);
}

// A program given a desktop hands that one to its screens.
TEST(ProgramDesktop, AProgramGivenADesktopUsesIt)
{
    auto fake = std::make_unique<FakeDesktop>();
    FakeDesktop* given = fake.get();
    ProgramHarness harness(false, std::move(fake));
    EXPECT_EQ(&harness.program().desktop(), given);
}
