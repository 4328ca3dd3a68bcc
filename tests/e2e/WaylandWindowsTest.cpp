// The program's windows in a Wayland session (scripts/wayland-env: headless
// sway, which tiles windows, with Xwayland) beside a tiled terminal, as a
// user has them: the main window floats whole on the screen at its
// content's size, and the screen-translation launcher, which the desktop
// shows through, keeps its text readable and offers no keys that the
// desktop never hands over.

#include "DevServerProcess.h"
#include "LiveE2e.h"
#include "account/LoginVC.h"
#include "app/AppDelegate.h"
#include "app/GuideVC.h"
#include "home/HomeToolWindows.h"
#include "home/HomeVC.h"
#include "kit/HomeTipNoView.h"
#include "kit/ImageView.h"
#include "kit/TipAlertView.h"
#include "platform/core/Defaults.h"
#include "platform/core/DesktopSession.h"
#include "platform/core/PortalShortcuts.h"
#include "platform/ui/WindowHost.h"
#include "records/PersistKeys.h"
#include "screen/ScreenKeyNames.h"
#include "screen/ScreenTranslateVC.h"
#include "support/NativeWaylandWindow.h"
#include "support/PictureMatch.h"
#include "support/ScreenInput.h"
#include "support/TestEnv.h"
#include "support/WaylandOutput.h"
#include "support/program/ProgramHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr int kWaitMs = 30000;

// An X window as sway holds it: the place of its content on the output
// (inside any border sway draws) and whether it floats or takes a tile.
struct SwayView {
    QRect rect;
    bool floating = false;
    bool visible = false;
};

QRect rectOf(const QJsonObject& node, const char* name)
{
    const QJsonObject r = node.value(QLatin1String(name)).toObject();
    return QRect(r.value("x").toInt(), r.value("y").toInt(), r.value("width").toInt(), r.value("height").toInt());
}

std::optional<SwayView> findView(const QJsonObject& node, qulonglong window, bool floating)
{
    if (node.value(QStringLiteral("window")).toVariant().toULongLong() == window) {
        const QRect content = rectOf(node, "window_rect");
        return SwayView { content.translated(rectOf(node, "rect").topLeft()), floating,
            node.value(QStringLiteral("visible")).toBool() };
    }
    for (const char* children : { "nodes", "floating_nodes" })
        for (const QJsonValue& child : node.value(QLatin1String(children)).toArray())
            if (auto found = findView(child.toObject(), window, floating || qstrcmp(children, "floating_nodes") == 0))
                return found;
    return std::nullopt;
}

std::optional<SwayView> swayView(QWidget* window)
{
    QProcess tree;
    tree.start(QStringLiteral("swaymsg"), { QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree") });
    if (!tree.waitForFinished(10000))
        return std::nullopt;
    return findView(QJsonDocument::fromJson(tree.readAllStandardOutput()).object(), window->winId(), false);
}

// The window once sway shows it at the size it asks for.
std::optional<SwayView> waitUntilShownAtItsSize(QWidget* window)
{
    std::optional<SwayView> view;
    TestEnv::waitFor(
        [&] {
            view = swayView(window);
            return view && view->visible && view->rect.size() == window->size() && window->windowHandle()
                && window->windowHandle()->isExposed();
        },
        kWaitMs);
    return view;
}

QString describe(const std::optional<SwayView>& view, const QWidget* window)
{
    if (!view)
        return QStringLiteral("not in sway's tree");
    return QStringLiteral("%1 %2,%3 %4x%5 for a window of %6x%7")
        .arg(view->floating ? "floating" : "tiled")
        .arg(view->rect.x())
        .arg(view->rect.y())
        .arg(view->rect.width())
        .arg(view->rect.height())
        .arg(window->width())
        .arg(window->height());
}

// WCAG's relative luminance and contrast ratio.
double luminance(QColor colour)
{
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most of an area shows: around text, what the text lies on.
QColor medianColour(const QImage& picture, const QRect& area)
{
    QList<int> grey;
    QList<QRgb> pixels;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (picture.rect().contains(x, y))
                pixels.append(picture.pixel(x, y));
    if (pixels.isEmpty())
        return QColor();
    std::sort(pixels.begin(), pixels.end(), [](QRgb a, QRgb b) { return qGray(a) < qGray(b); });
    return QColor(pixels[pixels.size() / 2]);
}

class Wayland_Windows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_TRUE(DesktopSession::usesPortals()) << "not in a Wayland session (scripts/wayland-env)";
        if (QStandardPaths::findExecutable(QStringLiteral("swaymsg")).isEmpty())
            GTEST_SKIP() << "no swaymsg";
        ASSERT_TRUE(server.isListening()) << server.error().toStdString();
        TestEnv::wipeDefaults();
        // A terminal takes the output first, as on a user's desktop: a
        // window that does not float gets half of it.
        QString why;
        ASSERT_TRUE(terminal.waitUntilShown(&why)) << why.toStdString();
    }

    void TearDown() override
    {
        harness.reset();
        TestEnv::spin(100);
        TestEnv::wipeDefaults();
    }

    Program& freshProgram()
    {
        harness.reset();
        harness = std::make_unique<ProgramHarness>(true);
        TestEnv::resetDefaults(harness->program().defaults());
        LiveE2e::aimAtServer(harness->program().endpoints(), server);
        return harness->program();
    }

    // The window floats at its own size, wholly on the output, and the
    // output shows what the window draws (no part of an earlier content).
    static void expectFloatingWhole(WindowHost* window, const char* picture)
    {
        std::optional<SwayView> view = waitUntilShownAtItsSize(window);
        ASSERT_TRUE(view) << describe(view, window).toStdString();
        // sway may still move a window it has just shown (a floating one to
        // the output's middle): where the window is is read at each try.
        double unlike = 1;
        const bool drawn = TestEnv::waitFor(
            [&] {
                view = swayView(window);
                const QImage shown = view ? WaylandOutput::picture(QString::fromLatin1(picture)) : QImage();
                unlike = 1 - PictureMatch::matchingShare(shown.copy(view->rect), window->grab().toImage(), 48);
                return unlike < 0.03;
            },
            kWaitMs);
        EXPECT_TRUE(drawn) << unlike * 100 << "% of the window's pixels are not what it draws, "
                           << describe(view, window).toStdString();
        ASSERT_TRUE(view) << describe(view, window).toStdString();
        EXPECT_TRUE(view->floating) << describe(view, window).toStdString();
        const QSize wanted = window->contentController()->preferredContentSize();
        EXPECT_TRUE(view->rect.size() == wanted)
            << describe(view, window).toStdString() << ", content of " << wanted.width() << "x" << wanted.height();
        EXPECT_TRUE(QRect(0, 0, 1440, 900).contains(view->rect)) << describe(view, window).toStdString();
    }

    DevServerProcess server { QStringList { "--fixed-code", "2468" } };
    NativeWaylandWindow terminal { { "Hello world" } };
    std::unique_ptr<ProgramHarness> harness;
};

}

// Each first content of the main window: the daily guide, the sign-in
// screen and home. The window floats at its content's size from its first
// showing, and after the guide's 同意 the sign-in screen floats whole too.
TEST_F(Wayland_Windows, TheMainWindowFloatsWholeOnTheScreenBesideATiledWindow)
{
    enum class Start { guide, signIn, home };
    for (const Start start : { Start::guide, Start::signIn, Start::home }) {
        SCOPED_TRACE(int(start));
        Program& program = freshProgram();
        if (start != Start::guide)
            program.defaults().setString(PersistKeys::toDayTime, AppDelegate::todayText());
        if (start == Start::home) {
            QString why;
            ASSERT_TRUE(LiveE2e::signIn(program.network(), program.userSession(), QStringLiteral("2468"), &why))
                << why.toStdString();
        }
        program.appDelegate().startApplication();
        WindowHost* window = program.appDelegate().window();
        ASSERT_TRUE(window);
        switch (start) {
        case Start::guide: {
            auto* guide = qobject_cast<GuideVC*>(window->contentController());
            ASSERT_TRUE(guide);
            ASSERT_NO_FATAL_FAILURE(expectFloatingWhole(window, "wayland-main-guide.png"));
            const std::optional<SwayView> view = swayView(window);
            ASSERT_TRUE(view);
            // A control's centre on the output, once its window has laid
            // it out (a card grows to hold its message after it shows).
            const auto at = [&](QWidget* control) {
                QPoint now;
                QPoint before(-1, -1);
                TestEnv::waitFor(
                    [&] {
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                        now = view->rect.topLeft() + control->mapTo(window, control->rect().center());
                        const bool settled = now == before;
                        before = now;
                        return settled;
                    },
                    5000);
                return now;
            };
            // What this desktop offers comes first, over the guide; the
            // user closes it.
            HomeTipNoView* notice = TipAlertView::of(*window).tipView();
            ASSERT_TRUE(TestEnv::waitFor([&] { return notice->isVisible(); }, kWaitMs));
            ASSERT_TRUE(ScreenInput::clickAt(at(notice->sureBtn())));
            ASSERT_TRUE(TestEnv::waitFor([&] { return !notice->isVisible(); }, kWaitMs));
            QPushButton* agree = guide->sureBtn;
            ASSERT_TRUE(agree && agree->text() == QStringLiteral("同意"));
            ASSERT_TRUE(ScreenInput::clickAt(at(agree)));
            ASSERT_TRUE(TestEnv::waitFor(
                [&] { return qobject_cast<LoginVC*>(window->contentController()) != nullptr; }, kWaitMs))
                << "同意 at " << at(agree).x() << "," << at(agree).y() << " did not answer";
            ASSERT_NO_FATAL_FAILURE(expectFloatingWhole(window, "wayland-main-after-guide.png"));
            break;
        }
        case Start::signIn:
            ASSERT_TRUE(qobject_cast<LoginVC*>(window->contentController()));
            ASSERT_NO_FATAL_FAILURE(expectFloatingWhole(window, "wayland-main-sign-in.png"));
            break;
        case Start::home:
            ASSERT_TRUE(qobject_cast<HomeVC*>(window->contentController()));
            ASSERT_NO_FATAL_FAILURE(expectFloatingWhole(window, "wayland-main-home.png"));
            break;
        }
    }
}

// The launcher over the white terminal: this desktop has no shortcut
// portal, so the page names the commands to bind and no key as working;
// its white tip, its light red note and its white icons stand out from
// what they lie on as the screen shows them.
TEST_F(Wayland_Windows, TheLauncherReadsOverAWhiteWindowAndAsksForKeyBindings)
{
    if (QStandardPaths::findExecutable(QStringLiteral("grim")).isEmpty())
        GTEST_SKIP() << "no grim";
    Program& program = freshProgram();
    QString why;
    ASSERT_TRUE(LiveE2e::signIn(program.network(), program.userSession(), QStringLiteral("2468"), &why))
        << why.toStdString();
    program.portalShortcuts().probe();
    ASSERT_TRUE(TestEnv::waitFor(
        [&] { return program.portalShortcuts().state() != PortalShortcuts::State::unknown; }, kWaitMs));
    ASSERT_EQ(program.portalShortcuts().state(), PortalShortcuts::State::missing);

    WindowHost* launcher = program.toolWindows().screenWindow();
    launcher->deminiaturize();
    auto* page = qobject_cast<ScreenTranslateVC*>(launcher->contentController());
    ASSERT_TRUE(page);
    std::optional<SwayView> view = waitUntilShownAtItsSize(launcher);
    ASSERT_TRUE(view) << describe(view, launcher).toStdString();

    // The binding note with the commands, and no key offered as working.
    const QString tip = page->tipLab()->text();
    EXPECT_TRUE(tip.contains(QStringLiteral("快捷键需在桌面的键盘设置中绑定"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(DesktopSession::snipCommand())) << tip.toStdString();
    EXPECT_TRUE(tip.contains(DesktopSession::translateRegionCommand())) << tip.toStdString();
    for (const QString& key : { ScreenKeyNames::snipKey(), QStringLiteral("Super+T"), QStringLiteral("Super") })
        EXPECT_FALSE(tip.contains(key)) << tip.toStdString();

    // The text as the screen shows it, over the terminal's white.
    // Once the launcher is drawn over the terminal's white where its tip is.
    // Where the launcher is is read at each try: sway may still move it.
    QImage shown;
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            view = swayView(launcher);
            if (!view)
                return false;
            const QRect tipArea(
                view->rect.topLeft() + page->tipLab()->mapTo(launcher, QPoint(0, 0)), page->tipLab()->size());
            shown = WaylandOutput::picture(QStringLiteral("wayland-launcher.png"));
            return !shown.isNull() && qGray(medianColour(shown, tipArea).rgb()) < 250;
        },
        kWaitMs))
        << "the launcher is not drawn";
    struct Part {
        const char* name;
        QWidget* widget;
        QColor ink;
        double least;
    };
    // Text needs 4.5:1, icons 3:1.
    const Part parts[] = {
        { "tip", page->tipLab(), Qt::white, 4.5 },
        { "note", page->tip1Lab(), ScreenTranslateVC::tipColor(), 4.5 },
        { "usage icon", page->lookImg(), Qt::white, 3.0 },
        { "shortcut icon", page->settingImg(), Qt::white, 3.0 },
    };
    for (const Part& part : parts) {
        SCOPED_TRACE(part.name);
        const QRect area(view->rect.topLeft() + part.widget->mapTo(launcher, QPoint(0, 0)), part.widget->size());
        ASSERT_TRUE(QRect(0, 0, 1440, 900).contains(area));
        const QColor under = medianColour(shown, area);
        EXPECT_GE(contrast(part.ink, under), part.least)
            << "lies on " << under.name().toStdString() << " at " << area.x() << "," << area.y();
        // The text itself is on the screen in its colour.
        int inked = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                inked += contrast(QColor(shown.pixel(x, y)), part.ink) < 1.5 ? 1 : 0;
        EXPECT_GT(inked, 20);
    }
}
