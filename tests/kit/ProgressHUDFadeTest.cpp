// A HUD's fade on the X server, over a window of the main window's size,
// while every core is busy and jobs hold every thread of Qt's global thread
// pool (as jobs that wait on a server or a disk would): the window's thread
// never waits meanwhile.

#include "kit/ProgressHUD.h"
#include "support/BusyLoops.h"
#include "support/GlobalPoolHold.h"
#include "support/GuiStallProbe.h"
#include "support/TestEnv.h"
#include "support/TextRowsWindow.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// Generous: the machine may be busy.
constexpr int kHangGuardMs = 30000;
// The longest the window's thread may sleep with its events overdue: a lock
// held a moment by another thread, never a wait for the pool's jobs (which
// hold their threads for seconds here).
constexpr int kLongestWaitMs = 250;

// The grey level the X server shows at a point of a window.
int greyAt(QWidget& window, QPoint at)
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(window.winId(), at.x(), at.y(), 1, 1).toImage();
    return shot.isNull() ? -1 : qGray(shot.pixel(0, 0));
}

}

// A notice and a loading panel (with its spinner) fade in and out over the
// window; the window's thread turns all along and never waits.
TEST(X11_ProgressHUDFade, TheWindowsThreadNeverWaitsWhileTheHudFades)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    TextRowsWindow window;
    ASSERT_TRUE(window.showExposed(kHangGuardMs));
    ProgressHUD& hud = ProgressHUD::over(window);

    const BusyLoops busy;
    // Held for longer than the fades take: a fade that waited for the
    // pool would wait until then.
    const GlobalPoolHold hold(10000);
    struct Case {
        const char* name;
        bool notice;
        QString text;
    };
    for (const Case& c : { Case { "notice", true, QStringLiteral("无法开始录音：Timeout") },
             Case { "loading", false, QStringLiteral("登录中...") } }) {
        GuiStallProbe probe;
        if (c.notice)
            hud.showNotice(c.text);
        else
            hud.show(c.text);
        ASSERT_TRUE(TestEnv::waitFor([&] { return hud.alpha() == 1.0; }, kHangGuardMs)) << c.name;
        // Shown on screen: the panel darkens the white window.
        const QPoint panel = hud.layoutHUD().panel.toRect().topLeft() + QPoint(20, 10);
        EXPECT_TRUE(TestEnv::waitFor([&] { return greyAt(window, panel) < 60; }, kHangGuardMs)) << c.name;
        hud.hide(true);
        ASSERT_TRUE(TestEnv::waitFor([&] { return !hud.isShowing(); }, kHangGuardMs)) << c.name;
        RecordProperty(std::string(c.name) + "_longest_wait_ms", int(probe.longestWaitMs()));
        EXPECT_LT(probe.longestWaitMs(), kLongestWaitMs) << c.name << ": longest stall " << probe.longestMs() << " ms";
    }
}
