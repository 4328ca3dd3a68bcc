#include "platform/ui/WindowHost.h"

#include "platform/ui/ViewController.h"
#include "support/TestEnv.h"
#include "support/WindowManager.h"
#include "support/XWindowInfo.h"

#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

namespace {
class Probe : public ViewController {
public:
    explicit Probe(QStringList* log, QSize size)
        : m_log(log)
    {
        setPreferredContentSize(size);
    }
    void viewDidLoad() override { *m_log << "load"; }
    void viewWillAppear() override { *m_log << "willAppear"; }
    void viewDidAppear() override { *m_log << "didAppear"; }
    void viewWillDisappear() override { *m_log << "willDisappear"; }

private:
    QStringList* m_log;
};
}

TEST(WindowHost, SwapsContentWithHooksAndTakesItsSize)
{
    WindowHost host;
    QStringList log;
    auto* first = new Probe(&log, QSize(800, 550));
    host.setContentController(first);
    EXPECT_EQ(log, (QStringList { "load", "willAppear", "didAppear" }));
    EXPECT_EQ(host.size(), QSize(800, 550));
    QPointer<Probe> old = first;
    log.clear();
    host.setContentController(new Probe(&log, QSize(900, 600)));
    EXPECT_EQ(log, (QStringList { "willDisappear", "load", "willAppear", "didAppear" }));
    EXPECT_EQ(host.size(), QSize(900, 600));
    TestEnv::waitFor([&] { return old.isNull(); }, 1000);
    EXPECT_TRUE(old.isNull());
}

TEST(WindowHost, StyleMasksMapToWindowFlags)
{
    WindowHost host;
    host.show();
    host.setStyleMask(0);
    EXPECT_TRUE(host.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(host.isVisible());
    host.setStyleMask(7);
    EXPECT_FALSE(host.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(host.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(host.windowFlags() & Qt::WindowMinimizeButtonHint);
    host.setZoomAndMiniaturizeHidden(true);
    host.setStyleMask(15);
    EXPECT_TRUE(host.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(host.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(host.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(host.isVisible());
}

TEST(WindowHost, CloseHidesAndDeminiaturizeBringsBack)
{
    WindowHost host;
    host.show();
    host.close();
    EXPECT_FALSE(host.isVisible());
    host.deminiaturize();
    EXPECT_TRUE(host.isVisible());
}

// A window keeps its content's size: nobody can resize or maximise it, and a
// content of another size keeps the window centred where it was.
TEST(WindowHost, FixedContentSizeNoMaximiseAndRecentredOnNewContent)
{
    WindowHost host;
    QStringList log;
    host.setStyleMask(15);
    host.setContentController(new Probe(&log, QSize(800, 550)));
    EXPECT_EQ(host.minimumSize(), QSize(800, 550));
    EXPECT_EQ(host.maximumSize(), QSize(800, 550));
    EXPECT_FALSE(host.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(host.windowFlags() & Qt::WindowMinimizeButtonHint);
    host.move(100, 100);
    host.show();
    TestEnv::spin(50);
    const QPoint center = host.geometry().center();
    host.setContentController(new Probe(&log, QSize(980, 600)));
    EXPECT_EQ(host.size(), QSize(980, 600));
    EXPECT_LE((host.geometry().center() - center).manhattanLength(), 2);
    host.resize(1200, 900);
    EXPECT_EQ(host.size(), QSize(980, 600));

    host.setResizable(true);
    EXPECT_TRUE(host.windowFlags() & Qt::WindowMaximizeButtonHint);
    host.resize(1200, 900);
    EXPECT_EQ(host.size(), QSize(1200, 900));
}

// Under a window manager the frame's title bar sits above the inside: going
// back and forth between two content sizes leaves the window where it was.
TEST(WindowHost, X11Wm_SwitchingContentKeepsTheCentreUnderAWindowManager)
{
    ASSERT_TRUE(WindowManager::waitUntilRunning()) << WindowManager::missingReason().toStdString();
    WindowHost host;
    QStringList log;
    host.setStyleMask(15);
    host.setContentController(new Probe(&log, QSize(800, 550)));
    host.move(300, 150);
    host.show();
    ASSERT_TRUE(TestEnv::waitFor([&host] { return host.frameGeometry().height() > host.geometry().height(); }))
        << "the window manager put no frame around the window";
    TestEnv::spin(200);
    const QPoint center = host.geometry().center();
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const QSize size = round % 2 == 0 ? QSize(980, 600) : QSize(800, 550);
        host.setContentController(new Probe(&log, size));
        ASSERT_TRUE(TestEnv::waitFor([&host, size] { return host.geometry().size() == size; }));
        TestEnv::spin(200);
        EXPECT_LE((host.geometry().center() - center).manhattanLength(), 2)
            << host.geometry().center().x() << "," << host.geometry().center().y();
    }
}

// Every window keeps its frame inside the available area of its screen:
// placed partly off it before it shows, grown past its edge while it shows,
// or larger than the area (then its title bar and left edge stay on it).
TEST(WindowHost, KeepsItsFrameInsideTheScreenArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QRect placed;
    };
    const Case cases[] = {
        { "below the bottom", QRect(area.x() + 50, area.bottom() - 100, 400, 300) },
        { "past the right", QRect(area.right() - 50, area.y() + 20, 400, 300) },
        { "above and left", QRect(area.x() - 200, area.y() - 150, 400, 300) },
        { "larger than the area", QRect(area.x() + 30, area.y() + 40, area.width() + 100, area.height() + 60) },
        { "inside already", QRect(area.x() + 10, area.y() + 10, 300, 200) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHost host;
        QStringList log;
        host.setContentController(new Probe(&log, c.placed.size()));
        host.move(c.placed.topLeft());
        host.show();
        TestEnv::spin(20);
        const QRect frame = host.frameGeometry();
        if (c.placed.width() <= area.width()) {
            EXPECT_TRUE(area.contains(frame))
                << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        } else {
            EXPECT_EQ(frame.topLeft(), area.topLeft());
        }
        if (area.contains(c.placed)) {
            EXPECT_EQ(frame.topLeft(), c.placed.topLeft());
        }
    }

    // Shown near the bottom, it grows: it moves up so that it stays inside.
    WindowHost host;
    QStringList log;
    host.setContentController(new Probe(&log, QSize(300, 100)));
    host.move(area.x() + 20, area.bottom() - 150);
    host.show();
    TestEnv::spin(20);
    ASSERT_TRUE(area.contains(host.frameGeometry()));
    host.setContentController(new Probe(&log, QSize(300, 400)));
    TestEnv::spin(20);
    EXPECT_TRUE(area.contains(host.frameGeometry()));
}

// The main window is the one window its owner marked: marking another moves
// the mark, and a window that goes takes its mark along.
TEST(WindowHost, TheMainWindowIsTheOneWindowMarked)
{
    EXPECT_EQ(WindowHost::mainWindow(), nullptr);
    WindowHost first;
    auto* second = new WindowHost();
    EXPECT_EQ(WindowHost::mainWindow(), nullptr) << "no window is the main window unmarked";
    first.markAsMainWindow();
    EXPECT_EQ(WindowHost::mainWindow(), &first);
    second->markAsMainWindow();
    EXPECT_EQ(WindowHost::mainWindow(), second);
    EXPECT_FALSE(first.isMainWindow());
    delete second;
    EXPECT_EQ(WindowHost::mainWindow(), nullptr);
    first.markAsMainWindow();
    first.markAsMainWindow(false);
    EXPECT_EQ(WindowHost::mainWindow(), nullptr);
}

namespace {

// The window manager's frame around the window: its title bar's height
// from _NET_FRAME_EXTENTS (0 without a frame, -1 when unknown).
int titleHeight(const QWidget& window)
{
    QProcess xprop;
    xprop.start("xprop", { "-id", QString::number(window.winId()), "_NET_FRAME_EXTENTS" });
    if (!xprop.waitForFinished(10000))
        return -1;
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput());
    const QStringList values = out.section('=', 1).split(',');
    return values.size() == 4 ? values.at(2).trimmed().toInt() : -1;
}

// The window the X server has as the window's parent: the window manager's
// frame while it manages the window.
QString parentWindow(const QWidget& window)
{
    QProcess xwininfo;
    xwininfo.start("xwininfo", { "-tree", "-id", QString::number(window.winId()) });
    if (!xwininfo.waitForFinished(10000))
        return QString();
    for (const QString& line : QString::fromUtf8(xwininfo.readAllStandardOutput()).split('\n'))
        if (line.trimmed().startsWith("Parent window id:"))
            return line.section(':', 1).trimmed().section(' ', 0, 0);
    return QString();
}

bool xdotool(const QString& command, const QWidget& window)
{
    return QProcess::execute("xdotool", { command, QString::number(window.winId()) }) == 0;
}

// On screen as far as the X server and Qt know, showing its content.
bool showsContent(const WindowHost& host)
{
    return XWindowInfo::mapState(host) == "IsViewable" && host.windowHandle() && host.windowHandle()->isExposed()
        && !host.isMinimized() && host.contentController() && host.contentController()->isVisible();
}

// A window shown by the window manager and settled where it was put.
void showFramed(WindowHost& host, QPoint at)
{
    host.move(at);
    host.show();
    ASSERT_TRUE(TestEnv::waitFor([&host] { return host.frameGeometry().height() > host.geometry().height(); }))
        << "the window manager put no frame around the window";
    ASSERT_TRUE(TestEnv::waitFor([&host] { return showsContent(host); }));
    // Past the time the window manager's first moves count as its framing.
    TestEnv::spin(1600);
}
}

// A raise (a second start of the program) always brings the window back on
// screen with the content it has now: hidden, withdrawn behind Qt's back (the
// window manager no longer manages it), minimised, or with its content
// swapped while it was away.
TEST(WindowHost, X11Wm_ARaiseMapsTheCurrentContentWhateverStateTheWindowIsIn)
{
    ASSERT_TRUE(WindowManager::waitUntilRunning()) << WindowManager::missingReason().toStdString();
    struct Case {
        const char* name;
        std::function<bool(WindowHost&, QStringList*)> away;
    };
    const Case cases[] = {
        { "hidden",
            [](WindowHost& host, QStringList*) {
                host.hide();
                return TestEnv::waitFor([&host] { return XWindowInfo::mapState(host) == "IsUnMapped"; });
            } },
        { "withdrawn",
            [](WindowHost& host, QStringList*) {
                return xdotool("windowunmap", host) && TestEnv::waitFor([&host] {
                    return XWindowInfo::mapState(host) == "IsUnMapped" && !host.windowHandle()->isExposed();
                });
            } },
        { "minimised",
            [](WindowHost& host, QStringList*) {
                return xdotool("windowminimize", host) && TestEnv::waitFor([&host] { return host.isMinimized(); });
            } },
        { "content swapped while withdrawn",
            [](WindowHost& host, QStringList* log) {
                if (!xdotool("windowunmap", host)
                    || !TestEnv::waitFor([&host] { return !host.windowHandle()->isExposed(); }))
                    return false;
                host.setContentController(new Probe(log, QSize(600, 400)));
                return true;
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHost host;
        QStringList log;
        host.setStyleMask(15);
        host.setContentController(new Probe(&log, QSize(800, 550)));
        ASSERT_NO_FATAL_FAILURE(showFramed(host, QPoint(200, 120)));
        ASSERT_TRUE(c.away(host, &log));
        host.deminiaturize();
        EXPECT_TRUE(TestEnv::waitFor([&host] { return showsContent(host); }, 30000))
            << XWindowInfo::mapState(host).toStdString() << " exposed " << host.windowHandle()->isExposed();
    }
}

// The sign-in screens change the window's frame (a titled-only page, the full
// one) as they swap content: the window stays where it is on screen.
TEST(WindowHost, X11Wm_ANewStyleMaskAndContentKeepTheWindowWhereItIs)
{
    ASSERT_TRUE(WindowManager::waitUntilRunning()) << WindowManager::missingReason().toStdString();
    struct Case {
        const char* name;
        int from;
        int to;
        // The main window hides its zoom and minimise controls.
        bool zoomHidden = false;
    };
    const Case cases[] = {
        { "titled page to the full mask", 1, 15 },
        { "full mask to the titled page", 15, 1 },
        { "full mask kept", 15, 15 },
        { "closable to the full mask", 7, 15 },
        { "the main window's start: closable only to the full mask", 2, 15, true },
        { "the main window's full mask kept", 15, 15, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHost host;
        QStringList log;
        host.setZoomAndMiniaturizeHidden(c.zoomHidden);
        host.setStyleMask(c.from);
        host.setContentController(new Probe(&log, QSize(800, 550)));
        ASSERT_NO_FATAL_FAILURE(showFramed(host, QPoint(320, 170)));
        const QPoint before = host.frameGeometry().topLeft();
        const QString frame = parentWindow(host);
        host.setStyleMask(c.to);
        TestEnv::spin(10);
        host.setContentController(new Probe(&log, QSize(800, 550)));
        ASSERT_TRUE(TestEnv::waitFor([&host] { return showsContent(host); }));
        TestEnv::spin(500);
        // Never let go of by the window manager (unmapped and framed anew),
        // which a manager still busy with the unmap can leave withdrawn.
        EXPECT_EQ(parentWindow(host).toStdString(), frame.toStdString());
        EXPECT_LE((host.frameGeometry().topLeft() - before).manhattanLength(), 2)
            << host.frameGeometry().x() << "," << host.frameGeometry().y() << " was " << before.x() << ","
            << before.y();
        EXPECT_EQ(XWindowInfo::mapState(host), "IsViewable");
    }

    // The borderless agreement guide and back: the frame goes and comes
    // while the window stays on screen.
    WindowHost host;
    QStringList log;
    host.setStyleMask(15);
    host.setContentController(new Probe(&log, QSize(800, 550)));
    ASSERT_NO_FATAL_FAILURE(showFramed(host, QPoint(320, 170)));
    host.setStyleMask(0);
    EXPECT_TRUE(TestEnv::waitFor([&host] { return titleHeight(host) == 0; }))
        << "the frame stayed around the borderless window: " << titleHeight(host);
    host.setStyleMask(15);
    EXPECT_TRUE(TestEnv::waitFor([&host] { return titleHeight(host) > 0; }))
        << "no frame came back: " << titleHeight(host);
    EXPECT_EQ(XWindowInfo::mapState(host), "IsViewable");
}
