// Screen translation in a Wayland session (scripts/wayland-env: headless
// sway with Xwayland and the desktop portals) against the development
// server: a native Wayland window's lines, which XWayland cannot see, are
// recognised from the desktop's screenshot portal and translated, by the
// snip and by the remembered region; and "corvel --snip" reaches a running
// copy where the desktop has no shortcut portal.

#include "DevServerProcess.h"
#include "LiveE2e.h"
#include "app/AppDelegate.h"
#include "kit/ImageView.h"
#include "platform/core/AppInfo.h"
#include "platform/core/Defaults.h"
#include "platform/core/DesktopSession.h"
#include "platform/core/KeyCommand.h"
#include "platform/core/Log.h"
#include "platform/core/PortalShortcuts.h"
#include "platform/core/ScreenPicture.h"
#include "platform/core/SingleInstance.h"
#include "platform/ui/WindowHost.h"
#include "program/ProgramWiring.h"
#include "records/PersistKeys.h"
#include "screen/ScreenPageServices.h"
#include "screen/ScreenTanslateTool.h"
#include "screen/ScreenTool.h"
#include "screen/ScreenTranslateVC.h"
#include "screen/SnipDrawView.h"
#include "screen/SnipManager.h"
#include "screen/SnipView.h"
#include "screen/SnipWindow.h"
#include "screen/SnipWindowController.h"
#include "screen/ToolContainer.h"
#include "support/Input.h"
#include "support/NativeWaylandWindow.h"
#include "support/TestEnv.h"
#include "support/WaylandOutput.h"
#include "support/program/ProgramHarness.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 30000;
// Recognition and translation of a region; slow on a busy machine.
constexpr int kTranslationMs = 120000;

SnipWindowController* firstController(SnipSession& session)
{
    return session.controllers.isEmpty() ? nullptr : session.controllers.first();
}

class Wayland_ScreenTranslation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_TRUE(DesktopSession::usesPortals()) << "not in a Wayland session (scripts/wayland-env)";
        ASSERT_TRUE(server.isListening()) << server.error().toStdString();
        TestEnv::resetDefaults(program().defaults());
        saved = program().endpoints();
        LiveE2e::aimAtServer(program().endpoints(), server);
        QString why;
        ASSERT_TRUE(LiveE2e::signIn(program().network(), program().userSession(), QStringLiteral("2468"), &why))
            << why.toStdString();
        program().screenTool().setLeftModel(ScreenTool::defaultLeftModel());
        program().screenTool().setRightModel(ScreenTool::defaultRightModel());
        noticeListener = std::make_unique<QObject>();
        auto record = [this](const QString& text) { notices.append(text); };
        QObject::connect(&program().snips(), &SnipSession::notice, noticeListener.get(), record);
        QObject::connect(&program().screenTranslation(), &SnipSession::notice, noticeListener.get(), record);
        Log::setCapture([this](const QString& line) { logged.append(line); });
        ASSERT_TRUE(window.waitUntilShown(&why)) << why.toStdString();
    }

    void TearDown() override
    {
        Log::setCapture(nullptr);
        program().snips().endCapture();
        program().screenTranslation().end();
        QFile log(QDir(TestEnv::outputDir()).filePath("wayland-devserver.log"));
        if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
            log.write(server.lines().join(u'\n').toUtf8() + '\n');
        program().endpoints() = saved;
        TestEnv::spin(100);
    }

    // Starts a snip and waits until its panel shows on the screen.
    void startSnip(SnipWindowController*& controller, QPointer<SnipWindow>& panel)
    {
        program().snips().startCapture();
        ASSERT_TRUE(TestEnv::waitFor([] { return program().snips().isWorking; }, kWaitMs))
            << notices.join(" / ").toStdString();
        controller = firstController(program().snips());
        ASSERT_NE(controller, nullptr);
        panel = controller->window();
        ASSERT_TRUE(TestEnv::waitFor(
            [&] { return panel && panel->windowHandle() && panel->windowHandle()->isExposed(); }, 30000));
    }

    // The translations the server sent back, as the client logged them.
    bool translated(const QString& line) const { return logged.filter(QStringLiteral("译：") + line).size() > 0; }

    void expectBothLinesTranslated(SnipWindowController* controller, const char* picture)
    {
        ASSERT_TRUE(TestEnv::waitFor([&] { return controller->translatImgV->isVisible(); }, kTranslationMs))
            << controller->tipLab()->text().toStdString() << " " << notices.join(" / ").toStdString();
        EXPECT_TRUE(translated("Hello world")) << logged.join('\n').toStdString();
        EXPECT_TRUE(translated("Good morning")) << logged.join('\n').toStdString();
        controller->window()->grab().toImage().save(QDir(TestEnv::outputDir()).filePath(picture));
    }

    DevServerProcess server { QStringList { "--fixed-code", "2468" } };
    // One program for the suite, as for a user's run: the text recogniser
    // loads once and an unanswering keyring is waited for once.
    static void SetUpTestSuite() { harness = std::make_unique<ProgramHarness>(true); }
    static void TearDownTestSuite() { harness.reset(); }
    static inline std::unique_ptr<ProgramHarness> harness;
    static Program& program() { return harness->program(); }
    Endpoints saved;
    NativeWaylandWindow window { { "Hello world", "Good morning" } };
    std::unique_ptr<QObject> noticeListener;
    QStringList notices;
    QStringList logged;
};

}

TEST_F(Wayland_ScreenTranslation, XWaylandAloneSeesNoNativeWindowTheDesktopsPictureDoes)
{
    // What the program saw before: the root window of XWayland, where the
    // native window's text is not.
    const QRect area = window.textArea();
    const auto darkPixels = [](const QImage& image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        return dark;
    };
    const auto lightPixels = [](const QImage& image) {
        int light = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                light += qGray(image.pixel(x, y)) > 200 ? 1 : 0;
        return light;
    };
    const QImage fromX = ScreenPicture::grab(area);
    EXPECT_LT(lightPixels(fromX), area.width() * area.height() / 10);

    // The desktop's picture: a white window with dark text.
    program().snips().startCapture();
    EXPECT_TRUE(program().snips().waitingForPicture());
    ASSERT_TRUE(TestEnv::waitFor([] { return program().snips().isWorking; }, kWaitMs))
        << notices.join(" / ").toStdString();
    SnipWindowController* controller = firstController(program().snips());
    ASSERT_NE(controller, nullptr);
    const QImage shown = controller->originImage.copy(area);
    EXPECT_GT(lightPixels(shown), area.width() * area.height() / 2);
    EXPECT_GT(darkPixels(shown), 500);
    // The picture is not held once the panels have theirs.
    EXPECT_FALSE(ScreenPicture::holdsDesktopPicture());
}

// A snip shows at once that it started: the screen dims whole and a note in
// its middle says how to select, before any press or drag; a drag takes the
// note away.
TEST_F(Wayland_ScreenTranslation, TheSnipDimsTheScreenAndSaysHowToSelectBeforeAnyDrag)
{
    if (QStandardPaths::findExecutable(QStringLiteral("grim")).isEmpty())
        GTEST_SKIP() << "no grim";
    SnipWindowController* controller = nullptr;
    QPointer<SnipWindow> panel;
    ASSERT_NO_FATAL_FAILURE(startSnip(controller, panel));
    ASSERT_TRUE(TestEnv::waitFor([&] { return controller->hintLab() && controller->hintLab()->isVisible(); }, 30000));
    EXPECT_EQ(controller->hintLab()->text(), SnipWindowController::hintText());
    const QRect hint(panel->mapToGlobal(controller->hintLab()->geometry().topLeft()), controller->hintLab()->size());

    // The native window is white under the panel; on the desktop's own
    // picture it shows dimmed, and the note shows white in the middle of
    // the screen, all without a press.
    const QRect area = window.textArea();
    const QImage before = controller->originImage;
    const auto meanGrey = [&hint](const QImage& image, const QRect& within) {
        qint64 sum = 0;
        qint64 count = 0;
        for (int y = within.top(); y <= within.bottom(); y += 2)
            for (int x = within.left(); x <= within.right(); x += 2)
                if (!hint.contains(x, y)) {
                    sum += qGray(image.pixel(x, y));
                    ++count;
                }
        return count ? double(sum) / double(count) : -1.0;
    };
    ASSERT_GT(meanGrey(before, area), 200);
    QImage shown;
    const bool dimmed = TestEnv::waitFor(
        [&] {
            shown = WaylandOutput::picture(QStringLiteral("wayland-grim.png"));
            return !shown.isNull() && meanGrey(shown, area) < 0.75 * meanGrey(before, area);
        },
        kWaitMs);
    ASSERT_FALSE(shown.isNull()) << "grim took no picture";
    EXPECT_TRUE(dimmed) << "window area " << meanGrey(before, area) << " -> " << meanGrey(shown, area);
    // The note's padding is white on the desktop's picture.
    EXPECT_GT(qGray(shown.pixel(hint.left() + 4, hint.top() + 3)), 240);
    EXPECT_GT(qGray(shown.pixel(hint.right() - 4, hint.bottom() - 3)), 240);
    shown.save(QDir(TestEnv::outputDir()).filePath("wayland-snip-started.png"));

    // A drag selects, and the note goes.
    TestInput::drag(panel, area.topLeft() + QPoint(10, 10), area.bottomRight() - QPoint(10, 10));
    ASSERT_TRUE(TestEnv::waitFor([&] { return !controller->hintLab()->isVisible(); }, 30000));
}

TEST_F(Wayland_ScreenTranslation, TheSnipTranslatesANativeWindowsLines)
{
    SnipWindowController* controller = nullptr;
    QPointer<SnipWindow> panel;
    ASSERT_NO_FATAL_FAILURE(startSnip(controller, panel));

    const QRect area = window.textArea();
    TestInput::drag(panel, area.topLeft() + QPoint(10, 10), area.bottomRight() - QPoint(10, 10));
    ASSERT_TRUE(TestEnv::waitFor([&] { return controller->snipView->toolContainer != nullptr; }, 30000));
    // The selection shows (a pixel either way at its edges).
    const QRect selected(area.topLeft() + QPoint(10, 10), area.bottomRight() - QPoint(10, 10));
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            const QRect shown = controller->snipDrawView->geometry();
            return (shown.topLeft() - selected.topLeft()).manhattanLength() <= 2
                && qAbs(shown.width() - selected.width()) <= 2 && qAbs(shown.height() - selected.height()) <= 2;
        },
        30000))
        << controller->snipDrawView->geometry().x() << "," << controller->snipDrawView->geometry().y() << " "
        << controller->snipDrawView->width() << "x" << controller->snipDrawView->height();
    controller->snipView->toolContainer->click2();
    expectBothLinesTranslated(controller, "wayland-snip.png");
}

TEST_F(Wayland_ScreenTranslation, TheRememberedRegionTranslatesANativeWindowsLines)
{
    const QRect area = window.textArea();
    // Stored as the snip's save stores it: from the bottom of the screen.
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    SnipWindowController::storeRegion(harness->program().defaults(),
        SnipRegion { double(area.x()), double(screenHeight - area.y() - area.height()), double(area.width()),
            double(area.height()), 0 });

    program().screenTranslation().start();
    ASSERT_TRUE(TestEnv::waitFor([] { return program().screenTranslation().isWorking; }, kWaitMs))
        << notices.join(" / ").toStdString();
    SnipWindowController* controller = firstController(program().screenTranslation());
    ASSERT_NE(controller, nullptr);
    expectBothLinesTranslated(controller, "wayland-remembered.png");
    // The key (or its command) again ends it.
    program().screenTranslation().start();
    EXPECT_FALSE(program().screenTranslation().isWorking);
}

TEST_F(Wayland_ScreenTranslation, WithoutAShortcutPortalTheSnipCommandReachesTheRunningCopy)
{
    // This desktop (sway) has no shortcut portal: nothing is bound, and the
    // page names the commands, with the running program's full path.
    program().portalShortcuts().probe();
    ASSERT_TRUE(TestEnv::waitFor(
        [] { return program().portalShortcuts().state() != PortalShortcuts::State::unknown; }, kWaitMs));
    EXPECT_EQ(program().portalShortcuts().state(), PortalShortcuts::State::missing);
    const QString tip
        = ScreenTranslateVC::shortcutTip(harness->program().defaults(), harness->program().portalShortcuts());
    const QString self = QCoreApplication::applicationFilePath();
    EXPECT_TRUE(tip.contains(self + " --snip") && tip.contains(self + " --translate-region")) << tip.toStdString();
    // The page shows them whole, inside its window.
    {
        WindowHost host;
        host.setBackgroundColor(QColor(29, 30, 31));
        auto* page = new ScreenTranslateVC(ScreenPageServices { program().defaults(), program().notificationCenter(),
            program().portalShortcuts(), program().screenTool(), program().snips(), program().appDelegate() });
        host.setContentController(page);
        host.resize(800, 350);
        host.show();
        ASSERT_TRUE(TestEnv::waitFor([&] { return page->tipLab()->text() == tip; }, 30000));
        TestEnv::spin(100);
        const QRect shown(page->tipLab()->mapTo(page, QPoint(0, 0)), page->tipLab()->size());
        EXPECT_TRUE(page->rect().contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                                  << shown.height() << " in " << page->width() << "x" << page->height();
        host.grab().toImage().save(QDir(TestEnv::outputDir()).filePath("wayland-screen-page.png"));
    }

    // This process is the running copy, listening as the program does.
    SingleInstance running(AppInfo::bundleName());
    ASSERT_TRUE(running.claim());
    ASSERT_TRUE(
        running.listen([](const QString& message) { harness->program().appDelegate().runInstanceMessage(message); }));

    // The command a user binds to a key in the desktop's settings.
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QStringLiteral(PX_BINARY_DIR "/corvel"), { QStringLiteral("--snip") });
    // The running copy answers from its event loop, which runs meanwhile.
    const bool ended = TestEnv::waitFor([&second] { return second.state() == QProcess::NotRunning; }, 20000);
    if (!ended)
        second.kill();
    ASSERT_TRUE(ended) << "the second start did not hand over and end";
    EXPECT_EQ(second.exitCode(), 0);

    ASSERT_TRUE(TestEnv::waitFor([] { return program().snips().isWorking; }, kWaitMs))
        << notices.join(" / ").toStdString();
    EXPECT_TRUE(notices.isEmpty()) << notices.join(" / ").toStdString();
}
