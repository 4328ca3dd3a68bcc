// A HUD's fade on the X server, over a window of the main window's size,
// while every core is busy and jobs hold every thread of Qt's global thread
// pool (as jobs that wait on a server or a disk would): the window's thread
// never waits meanwhile.

#include "kit/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "support/BusyLoops.h"
#include "support/GuiStallProbe.h"
#include "support/TestEnv.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QSemaphore>
#include <QThreadPool>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Generous: the machine may be busy.
constexpr int kHangGuardMs = 30000;
// The longest the window's thread may sleep with its events overdue: a lock
// held a moment by another thread, never a wait for the pool's jobs (which
// hold their threads for seconds here).
constexpr int kLongestWaitMs = 250;

// Jobs that hold every thread of Qt's global pool until released, or for
// kHoldMs at most.
class GlobalPoolHold {
public:
    static constexpr int kHoldMs = 10000;

    GlobalPoolHold()
        : m_count(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_count; ++i)
            QThreadPool::globalInstance()->start([this] {
                m_started.release();
                m_release.tryAcquire(1, kHoldMs);
            });
        m_started.acquire(m_count);
    }
    ~GlobalPoolHold()
    {
        m_release.release(m_count);
        QThreadPool::globalInstance()->waitForDone();
    }
    GlobalPoolHold(const GlobalPoolHold&) = delete;
    GlobalPoolHold& operator=(const GlobalPoolHold&) = delete;

private:
    const int m_count;
    QSemaphore m_started;
    QSemaphore m_release;
};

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
    WindowHost window;
    window.setBackgroundColor(Qt::white);
    auto* screen = new ViewController();
    screen->setPreferredContentSize(QSize(980, 600));
    for (int i = 0; i < 10; ++i)
        (new QLabel(QStringLiteral("第%1行：同声传译的一行文字 a line of the session").arg(i + 1), screen))
            ->setGeometry(20, 20 + 50 * i, 940, 30);
    window.setContentController(screen);
    window.show();
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, kHangGuardMs));
    ProgressHUD& hud = ProgressHUD::over(window);

    const BusyLoops busy;
    const GlobalPoolHold hold;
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
