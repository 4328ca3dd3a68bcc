#include "program/ProgramDesktop.h"

#include "app/AppDelegate.h"
#include "kit/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

// The program's desktop ends the program through its one ordered shutdown
// and shows its notices in the HUD over the window asked for.
TEST(ProgramDesktop, QuitRunsTheProgramsShutdownAndNoticesShowInTheHud)
{
    ProgramDesktop desktop;
    int quits = 0;
    AppDelegate::shared().setQuitHandler([&quits] { ++quits; });
    desktop.quit();
    AppDelegate::shared().setQuitHandler({});
    EXPECT_EQ(quits, 1);

    WindowHost window;
    window.resize(600, 400);
    window.show();
    TestEnv::spin(20);
    desktop.showNotice(QStringLiteral("未能打开浏览器"), &window);
    EXPECT_TRUE(ProgressHUD::shared().isShowing());
    EXPECT_EQ(ProgressHUD::shared().status(), "未能打开浏览器");
    EXPECT_EQ(ProgressHUD::shared().window(), &window);
    ProgressHUD::shared().hide(false);
}
