// The program's windows under a window manager (openbox) that frames them
// with a title bar: each opens with its frame inside the screen's available
// area, whatever place and size the stored settings give it.

#include "app/PXGlobalOptionManager.h"
#include "kit/ProgressHUD.h"
#include "live/PXTranslatePagerVC.h"
#include "platform/ui/WindowHost.h"
#include "program/ProgramWiring.h"
#include "support/ShownHud.h"
#include "support/TestEnv.h"
#include "support/WindowManager.h"
#include "support/program/ProgramHarness.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <gtest/gtest.h>

class X11Wm_UnderAWindowManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_TRUE(WindowManager::waitUntilRunning()) << WindowManager::missingReason().toStdString();
        TestEnv::wipeDefaults();
        harness = std::make_unique<ProgramHarness>(true);
    }

    void TearDown() override
    {
        harness->program().options().reset();
        ShownHud::hideAll();
        TestEnv::spin(200);
        harness.reset();
        TestEnv::wipeDefaults();
    }

    std::unique_ptr<ProgramHarness> harness;

    // Waits until the window manager has framed the window and the window
    // has settled in its place.
    static void waitUntilFramed(QWidget* window)
    {
        EXPECT_TRUE(TestEnv::waitFor([window] { return window->frameGeometry() != window->geometry(); }, 30000))
            << "the window manager put no frame around the window";
        TestEnv::spin(800);
    }
};

// Three lines at 24 points make the interpreting window 400 high; its place
// 100 points above the screen's bottom would put its newest row below the
// edge. It opens inside the available area, title bar included.
TEST_F(X11Wm_UnderAWindowManager, TheInterpretingWindowOpensInsideTheScreen)
{
    PXGlobalOptionManager& options = harness->program().options();
    options.setFontSize(24);
    options.setSubtitleLines(3);
    options.reset();
    options.openTranslateWindow();
    QPointer<WindowHost> window = options.translateWindow();
    ASSERT_TRUE(window);
    waitUntilFramed(window);
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    EXPECT_EQ(window->height(), PXTranslatePagerVC::windowHeightForLines(3));
    EXPECT_TRUE(area.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                      << frame.height() << " outside " << area.width() << "x" << area.height();
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(TestEnv::outputDir()).filePath("wm-interpreting-window.png"));

    // A setting that makes it taller while it shows keeps it inside too.
    options.setSubtitleLines(1);
    TestEnv::spin(300);
    window->move(window->x(), area.bottom() - window->frameGeometry().height() - 5);
    TestEnv::spin(500);
    options.setFontSize(24);
    options.setSubtitleLines(3);
    TestEnv::spin(800);
    EXPECT_TRUE(area.contains(window->frameGeometry()))
        << "frame " << window->frameGeometry().y() << " + " << window->frameGeometry().height();
}
