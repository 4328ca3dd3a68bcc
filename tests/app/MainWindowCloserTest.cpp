#include "app/MainWindowCloser.h"

#include "app/AppDelegate.h"
#include "app/StartUpParts.h"
#include "platform/core/AppInfo.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "support/FakeSystemTray.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

namespace {

// A main window as the start-up makes it, with a closer whose open and quit
// are counted.
struct ClosingFixture {
    ClosingFixture()
    {
        window.setHidesOnClose(true);
        window.resize(400, 300);
        window.show();
    }
    WindowHost window;
    int opened = 0;
    int quits = 0;
    MainWindowCloser closer { &window,
        [this] {
            ++opened;
            window.deminiaturize();
        },
        [this] { ++quits; } };
};

}

// The program's main window is wired to a closer at start-up.
TEST(MainWindowClosing, TheStartUpWiresTheMainWindow)
{
    TestEnv::wipeDefaults();
    StartUpParts parts;
    AppDelegate& app = parts.app;
    app.startApplication();
    ASSERT_NE(app.closer(), nullptr);
    EXPECT_EQ(app.closer()->openAction()->text(), "打开主窗口");
    EXPECT_EQ(app.closer()->quitAction()->text(), "退出");
}

// Without a tray on the desktop nothing could bring the window back, so
// closing it quits, once.
TEST(MainWindowClosing, WithoutATrayClosingTheWindowQuits)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    ClosingFixture f;
    EXPECT_FALSE(f.closer.showTrayIcon());
    f.window.close();
    TestEnv::spin(50);
    EXPECT_EQ(f.quits, 1);
    EXPECT_EQ(f.opened, 0);
    EXPECT_FALSE(f.window.isVisible());
    EXPECT_EQ(f.closer.trayIcon(), nullptr);
}

// A session running with its window closed: the tray menu offers to end it
// (and ends it through the window), until the notice is cleared.
TEST(MainWindowClosing, AnUnseenSessionCanBeStoppedFromTheTrayMenu)
{
    ClosingFixture f;
    ASSERT_NE(f.closer.stopSessionAction(), nullptr);
    EXPECT_FALSE(f.closer.stopSessionAction()->isVisible());
    int stops = 0;
    f.closer.showUnseenSession("耳机翻译", [&] {
        ++stops;
        f.closer.clearUnseenSession();
    });
    EXPECT_TRUE(f.closer.stopSessionAction()->isVisible());
    EXPECT_EQ(f.closer.stopSessionAction()->text(), "结束耳机翻译");
    f.closer.stopSessionAction()->trigger();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(f.closer.stopSessionAction()->isVisible());
    f.closer.stopSessionAction()->trigger();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(MainWindowCloser::unseenSessionToolTip("耳机翻译"),
        QString("%1\n耳机翻译进行中（窗口已关闭）").arg(AppInfo::displayName()));
}

// With a tray (a panel's, held by another X client), closing only hides the
// window and the program keeps running for its hot keys; the tray icon
// brings the window back or quits.
TEST(X11_MainWindowClosing, WithATrayClosingHidesAndTheIconOpensOrQuits)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    {
        ClosingFixture f;
        ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "the X server of the tests has no tray";
        f.window.close();
        TestEnv::spin(50);
        EXPECT_EQ(f.quits, 1);
    }

    FakeSystemTray tray;
    ASSERT_TRUE(tray.isOwner());
    ASSERT_TRUE(TestEnv::waitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 30000));
    ClosingFixture f;
    ASSERT_TRUE(f.closer.showTrayIcon());
    ASSERT_NE(f.closer.trayIcon(), nullptr);
    EXPECT_TRUE(f.closer.trayIcon()->isVisible());
    EXPECT_FALSE(f.closer.trayIcon()->icon().isNull());

    f.window.close();
    TestEnv::spin(50);
    EXPECT_FALSE(f.window.isVisible());
    EXPECT_EQ(f.quits, 0);

    f.closer.openAction()->trigger();
    EXPECT_EQ(f.opened, 1);
    EXPECT_TRUE(f.window.isVisible());
    f.window.close();
    emit f.closer.trayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(f.opened, 2);
    EXPECT_TRUE(f.window.isVisible());

    // The tooltip says when a session runs unseen, and stops saying it.
    f.closer.showUnseenSession("语音识别", [] {});
    EXPECT_EQ(f.closer.trayIcon()->toolTip(), MainWindowCloser::unseenSessionToolTip("语音识别"));
    f.closer.clearUnseenSession();
    EXPECT_EQ(f.closer.trayIcon()->toolTip(), AppInfo::displayName());

    f.closer.quitAction()->trigger();
    EXPECT_EQ(f.quits, 1);
}
