// The screen snip of the program itself, timed from outside the way a user
// meets it: the program starts signed in (against the development server),
// its home window shows, and a moment later Super+J is pressed over a window
// that no toolkit drew; the window under the pointer is chosen with a click
// and "翻译" is pressed. Two waits are timed, for the first snip after the
// start and for the snips after it:
//  - key: Super+J until the first drawing into the frozen panel reaches the
//    X server, against `xwd -root` (a picture of the screen by the X
//    server's own client) timed in the same turns;
//  - overlay: the click on "翻译" until the translated lines (red on white)
//    are on the screen (a snip whose lines did not come within 30 s counts
//    for the key only).
// Several starts, each in fresh folders; with --earlier another build takes
// turns with the program, start by start. Run it under an X server, on a
// loopback of its own so that no other server holds the program's port:
//   unshare -rn sh -c 'ip link set lo up; QT_QPA_PLATFORM=xcb scripts/test-env build/bench/bench_snip_program'
// Options:
//   --starts N       starts of each program (default 3)
//   --snips N        snips per start (default 5)
//   --settle MS      from the home window's first paint to the first key
//                    (default 2000: the user reaching for the key)
//   --program PATH   the program (default ../corvel)
//   --earlier PATH   another build, in the same turns
//   --server PATH    the development server (default ../devserver/corvel-devserver)
//   --port N         the program's server port (default 8765)
//   --busy N         N busy loops (as a game keeps every core busy) for
//                    the whole run; each snip is then also read by the
//                    tesseract command line with OMP_THREAD_LIMIT=1 (the
//                    same area of the screen, in the same turn): column cli
#include "BenchDevServer.h"
#include "TesseractCommandLine.h"
#include "XPaintWatch.h"
#include "support/BusyLoops.h"
#include "support/CoreDrawnWindow.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// Above the program's main window (980 x 600, centred) on a 1440 x 900 screen
// or larger.
const QRect kArea(100, 6, 760, 136);
const QStringList kLines = { QStringLiteral("Screen translation of a terminal"),
    QStringLiteral("The quick brown fox jumps over the lazy dog"), QStringLiteral("Press Super and J to select") };

struct Snip {
    double keyMs = 0; // Super+J to the panel's first paint
    double overlayMs = 0; // "翻译" to the translated lines on screen (-1: none in time)
    double xwdMs = 0; // xwd -root in the same turn
    double cliMs = -1; // the tesseract command line on the same area (with --busy)
};

struct Target {
    QByteArray label;
    QString program;
    QList<QList<Snip>> starts;
    int failures = 0;
};

void pause(int ms)
{
    QThread::msleep(ulong(ms));
}

void press(Display* dpy, KeySym modifier, KeySym key)
{
    const KeyCode m = modifier ? XKeysymToKeycode(dpy, modifier) : 0;
    const KeyCode k = XKeysymToKeycode(dpy, key);
    if (m)
        XTestFakeKeyEvent(dpy, m, True, 0);
    XTestFakeKeyEvent(dpy, k, True, 0);
    XTestFakeKeyEvent(dpy, k, False, 0);
    if (m)
        XTestFakeKeyEvent(dpy, m, False, 0);
    XFlush(dpy);
}

void moveTo(Display* dpy, QPoint at)
{
    XTestFakeMotionEvent(dpy, -1, at.x(), at.y(), 0);
    XFlush(dpy);
}

void clickAt(Display* dpy, QPoint at)
{
    moveTo(dpy, at);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XFlush(dpy);
}

double xwdMs()
{
    QElapsedTimer clock;
    clock.start();
    QProcess xwd;
    xwd.setStandardOutputFile(QProcess::nullDevice());
    xwd.start(QStringLiteral("xwd"), { "-root", "-silent" });
    xwd.waitForFinished(10000);
    return double(clock.nsecsElapsed()) / 1e6;
}

// The tesseract command line, one thread, on the area as the screen shows it.
double commandLineMs(const QString& file)
{
    const QImage area = QGuiApplication::primaryScreen()
                            ->grabWindow(0, kArea.x(), kArea.y(), kArea.width(), kArea.height())
                            .toImage();
    area.save(file);
    return tesseractCommandLineMs(file);
}

// One start of the program and its snips; none when something did not show.
std::optional<QList<Snip>> runStart(XPaintWatch& watch, const QString& program, const QJsonObject& session, int snips,
    int settleMs, unsigned long textWindow, bool commandLine)
{
    Display* dpy = watch.display();
    QTemporaryDir home;
    QJsonObject settings = session;
    settings.insert("toDayTime", QDate::currentDate().toString("yyyy-MM-dd"));
    BenchDevServer::writeSettings(home.filePath("config"), settings);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_STATE_HOME", home.filePath("state"));
    env.insert("USER", "bench-" + QString::number(QCoreApplication::applicationPid()));
    env.insert("QT_QPA_PLATFORM", "xcb");
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    const QString log = qEnvironmentVariable("PX_BENCH_LOG");
    process.setStandardErrorFile(log.isEmpty() ? QProcess::nullDevice() : log, QIODevice::Append);
    watch.drain();
    process.start(program, {});
    const unsigned long main = watch.waitForMap(QSize(300, 200), QDeadlineTimer(30000));
    std::optional<QList<Snip>> result;
    const auto stop = [&process] {
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    };
    if (!main) {
        std::fprintf(stderr, "%s: no main window\n", qPrintable(program));
        stop();
        return result;
    }
    watch.watch(main);
    watch.waitForPaint(main, QDeadlineTimer(20000));
    XRaiseWindow(dpy, textWindow);
    XFlush(dpy);
    pause(settleMs);

    const QSize screen(DisplayWidth(dpy, DefaultScreen(dpy)), DisplayHeight(dpy, DefaultScreen(dpy)));
    const QPoint button(kArea.right() + 1 - 340 + 10 + 45, kArea.bottom() + 1 + 14 + 13);
    QList<Snip> done;
    for (int i = 0; i < snips; ++i) {
        Snip snip;
        snip.xwdMs = xwdMs();
        if (commandLine)
            snip.cliMs = commandLineMs(home.filePath("area.png"));
        moveTo(dpy, kArea.center());
        pause(150);
        watch.drain();
        QElapsedTimer clock;
        clock.start();
        press(dpy, XK_Super_L, XK_j);
        const unsigned long panel = watch.waitForMap(screen * 0.9, QDeadlineTimer(10000), true);
        if (!panel) {
            std::fprintf(stderr, "%s: snip %d: no panel\n", qPrintable(program), i + 1);
            break;
        }
        watch.watch(panel);
        if (!watch.waitForPaint(panel, QDeadlineTimer(10000))) {
            std::fprintf(stderr, "%s: snip %d: the panel was not drawn\n", qPrintable(program), i + 1);
            break;
        }
        snip.keyMs = double(clock.nsecsElapsed()) / 1e6;
        // The window under the pointer is highlighted; a click keeps it as
        // the selection and brings the toolbar under it.
        pause(300);
        clickAt(dpy, kArea.center());
        pause(300);
        moveTo(dpy, button);
        pause(150);
        watch.drain();
        clock.restart();
        clickAt(dpy, button);
        const bool overlay
            = watch.waitForPaint(panel, QDeadlineTimer(30000), [&watch] { return watch.redPixels(kArea) > 30; });
        snip.overlayMs = overlay ? double(clock.nsecsElapsed()) / 1e6 : -1;
        if (overlay)
            press(dpy, 0, XK_Escape);
        pause(400);
        if (!overlay) {
            std::fprintf(stderr, "%s: snip %d: no translated lines\n", qPrintable(program), i + 1);
            if (qEnvironmentVariableIsSet("PX_BENCH_SHOT"))
                QProcess::execute(
                    QStringLiteral("xwd"), { "-root", "-silent", "-out", qEnvironmentVariable("PX_BENCH_SHOT") });
            press(dpy, 0, XK_Escape);
            pause(400);
        }
        done.append(snip);
    }
    stop();
    if (done.size() == snips)
        result = done;
    return result;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

void report(const Target& target)
{
    QList<double> firstKey, laterKey, firstOverlay, laterOverlay, xwd, cli;
    for (const QList<Snip>& start : target.starts)
        for (qsizetype i = 0; i < start.size(); ++i) {
            (i == 0 ? firstKey : laterKey) << start.at(i).keyMs;
            if (start.at(i).overlayMs >= 0)
                (i == 0 ? firstOverlay : laterOverlay) << start.at(i).overlayMs;
            xwd << start.at(i).xwdMs;
            if (start.at(i).cliMs >= 0)
                cli << start.at(i).cliMs;
        }
    std::printf("%-10s %5lld %9.0f %9.0f %6.2f | %9.0f %9.0f %6.2f | %8.0f %6.2f %6.2f | %d\n",
        target.label.constData(), static_cast<long long>(target.starts.size()), median(firstOverlay),
        median(laterOverlay), median(firstOverlay) / std::max(1.0, median(laterOverlay)), median(firstKey),
        median(laterKey), median(firstKey) / std::max(1.0, median(laterKey)), median(xwd),
        median(firstKey) / std::max(1.0, median(xwd)), median(laterKey) / std::max(1.0, median(xwd)), target.failures);
    for (qsizetype s = 0; s < target.starts.size(); ++s) {
        std::printf("  start %lld:", static_cast<long long>(s + 1));
        for (const Snip& snip : target.starts.at(s))
            std::printf(
                " key %.0f/overlay %.0f/xwd %.0f/cli %.0f;", snip.keyMs, snip.overlayMs, snip.xwdMs, snip.cliMs);
        std::printf("\n");
    }
    if (!cli.isEmpty())
        std::printf("  cli %.0f ms: overlay1/cli %.2f, overlayN/cli %.2f\n", median(cli),
            median(firstOverlay) / std::max(1.0, median(cli)), median(laterOverlay) / std::max(1.0, median(cli)));
}

}

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&](const QString& key, const QString& fallback) {
        const qsizetype i = args.indexOf(key);
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
    };
    const QString dir = QCoreApplication::applicationDirPath();
    const int starts = std::max(1, option("--starts", "3").toInt());
    const int snips = std::max(2, option("--snips", "5").toInt());
    const int settle = std::max(0, option("--settle", "2000").toInt());
    const QString program = option("--program", dir + "/../corvel");
    const QString earlier = option("--earlier", QString());
    const QString server = option("--server", dir + "/../devserver/corvel-devserver");
    const int port = option("--port", "8765").toInt();
    const int busyLoops = std::max(0, option("--busy", "0").toInt());

    XPaintWatch watch;
    if (!watch.isValid()) {
        std::fprintf(stderr, "needs an X server with the Damage extension\n");
        return 1;
    }
    BenchDevServer devServer;
    if (!devServer.start(server, port)) {
        std::fprintf(stderr, "no development server on port %d\n", port);
        return 1;
    }
    const std::optional<QJsonObject> session = BenchDevServer::signInDemo(port);
    if (!session) {
        std::fprintf(stderr, "the demo user could not sign in\n");
        return 1;
    }
    CoreDrawnWindow window(kArea, kLines, 28);
    if (!window.waitUntilShown()) {
        std::fprintf(stderr, "the window to translate did not show\n");
        return 1;
    }

    std::optional<BusyLoops> busy;
    if (busyLoops > 0)
        busy.emplace(busyLoops);
    QList<Target> targets { { "program", program, {}, 0 } };
    if (!earlier.isEmpty())
        targets.append({ "earlier", earlier, {}, 0 });
    for (int s = 0; s < starts; ++s)
        for (Target& target : targets) {
            const std::optional<QList<Snip>> start
                = runStart(watch, target.program, *session, snips, settle, window.windowId(), busyLoops > 0);
            if (start)
                target.starts.append(*start);
            else
                ++target.failures;
        }

    std::printf("medians over the starts; first: the first snip after a start, later: snips 2-%d; key: Super+J to the\n"
                "panel's first paint; overlay: \"翻译\" to the translated lines; xwd: xwd -root in the same turns\n",
        snips);
    std::printf("%-10s %5s %9s %9s %6s | %9s %9s %6s | %8s %6s %6s | %s\n", "build", "starts", "overlay1", "overlayN",
        "ratio", "key1", "keyN", "ratio", "xwd", "k1/xwd", "kN/xwd", "failed");
    int status = 0;
    for (const Target& target : targets) {
        report(target);
        if (target.failures)
            status = 1;
    }
    return status;
}
