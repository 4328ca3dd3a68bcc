// Start-up bench: runs the program on each of its three start screens and
// the minimal window of this folder several times each, in fresh settings
// folders, and prints the medians of the time to the first frame, the time
// until the window shows its content and the resident memory once idle,
// with the program's ratios to the minimal window.
//
// The program shows the guide on a first run of the day, the sign-in screen
// when nobody is signed in and the home window when someone is. The bench
// starts the development server on the program's server port (8765 in a
// default build) with a fixed code, signs the seeded demo user in for the
// home screen, and stops the server at the end. Run it under an X server,
// on a loopback of its own so that no other server holds the port:
//   unshare -rn sh -c 'ip link set lo up; QT_QPA_PLATFORM=xcb scripts/test-env build/bench/bench_startup'
// Options:
//   --runs N          runs per window (default 7)
//   --program PATH    the program (default ../corvel)
//   --minimal PATH    the minimal window (default ./bench_minimal_window)
//   --server PATH     the development server (default ../devserver/corvel-devserver)
//   --port N          the program's server port (default 8765)
//   --screens LIST    comma-separated subset of guide,sign-in,home,home-move
//                     (home-move: the home window with 10,000 saved sessions
//                     an earlier version kept in the settings file, which
//                     the start moves into files; not run unless named)
//   --after-move      runs the home screens until the move has ended instead
//                     (PX_BENCH_PROBE=settings-move) and prints the longest
//                     stall of the GUI thread and the resident memory a
//                     second after the move, against the start without it
//   --earlier PATH    another build of the program, measured on the same
//                     screens in the same turns (rows marked "earlier")
//   --peer COMMAND    another program to hold the start-up against (a
//                     settings tool of the desktop, say), run in the same
//                     turns in fresh folders and ended once it has painted
// It uses the platform of QT_QPA_PLATFORM (offscreen when unset). On an X
// server (QT_QPA_PLATFORM=xcb) every window is also timed from outside, the
// same way for the program, the minimal window and the peer: from the start
// of the process until the first drawing into its main window reaches the
// server (the "paint" column), with the median of the round-by-round ratios
// of each program's paint to the peer's.
#include "BenchDevServer.h"
#include "BenchSessions.h"
#include "XPaintWatch.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace {
struct Sample {
    double firstFrame = 0, content = 0, rssMb = 0, cpuMs = 0;
    double stallMs = 0, movedMs = 0; // --after-move
    double launch = 0; // from the start of the process to the content
    double paint = 0; // from the start of the process to its first drawing seen by the X server (0: not timed)
};

struct Summary {
    Sample median;
    double launchMin = 0, launchMax = 0;
    int blankFirstFrames = 0; // runs whose first frame came before the content
};

enum class Screen { Guide, SignIn, Home, HomeMove };

const char* name(Screen screen)
{
    switch (screen) {
    case Screen::Guide:
        return "guide";
    case Screen::SignIn:
        return "sign-in";
    case Screen::Home:
        return "home";
    case Screen::HomeMove:
        return "home-move";
    }
    return "";
}

// Settings that make the program start on the screen.
void prepare(const QString& config, Screen screen, const QJsonObject& session)
{
    QJsonObject json;
    if (screen != Screen::Guide)
        json.insert("toDayTime", QDate::currentDate().toString("yyyy-MM-dd"));
    if (screen == Screen::Home || screen == Screen::HomeMove)
        for (auto it = session.begin(); it != session.end(); ++it)
            json.insert(it.key(), it.value());
    if (screen == Screen::HomeMove) {
        // The list an earlier version kept under "historys" and the user's id.
        static const QJsonArray sessions = [] {
            QJsonArray list;
            for (const PXHistoryListModel& s : benchSessions(10000))
                list.append(s.toJson());
            return list;
        }();
        json.insert("historys" + session.value("userInfo").toObject().value("userId").toString(), sessions);
    }
    BenchDevServer::writeSettings(config, json);
}

XPaintWatch* paintWatch()
{
    static std::unique_ptr<XPaintWatch> watch = [] {
        std::unique_ptr<XPaintWatch> w;
        if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb"))
            w = std::make_unique<XPaintWatch>();
        return w && w->isValid() ? std::move(w) : nullptr;
    }();
    return watch.get();
}

// The time from the start until the first drawing into the process's main
// window, taken from outside (0 when it cannot be).
double firstPaint(const QElapsedTimer& launched)
{
    XPaintWatch* watch = paintWatch();
    if (!watch)
        return 0;
    const QDeadlineTimer deadline(20000);
    const unsigned long window = watch->waitForMap(QSize(300, 200), deadline);
    if (!window)
        return 0;
    watch->watch(window);
    if (!watch->waitForPaint(window, deadline))
        return 0;
    return double(launched.nsecsElapsed()) / 1e6;
}

// peer: a program that does not report and is ended once it has painted.
std::optional<Sample> runOnce(const QString& program, std::optional<Screen> screen, const QJsonObject& session,
    bool peer = false, bool afterMove = false)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (afterMove)
        env.insert("PX_BENCH_PROBE", "settings-move");
    else
        env.insert("PX_STARTUP_REPORT", "1");
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    // A user name of its own, so that a running copy of the program is not
    // asked to come to the front instead.
    env.insert("USER", "bench-" + QString::number(QCoreApplication::applicationPid()));
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    if (screen)
        prepare(home.filePath("config"), *screen, session);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardErrorFile(QProcess::nullDevice());
    if (XPaintWatch* watch = paintWatch())
        watch->drain();
    QStringList words = QProcess::splitCommand(program);
    const QString command = words.isEmpty() ? QString() : words.takeFirst();
    QElapsedTimer launched;
    launched.start();
    process.start(command, words);
    const double paint = firstPaint(launched);
    if (peer) {
        process.waitForFinished(300);
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
        if (paint <= 0)
            return std::nullopt;
        Sample sample;
        sample.paint = paint;
        return sample;
    }
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(3000);
        return std::nullopt;
    }
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    if (afterMove) {
        static const QRegularExpression moved(R"(bench move_stall_ms=(\d+) moved_ms=(\d+) rss_after_kb=(\d+))");
        const QRegularExpressionMatch m = moved.match(out);
        if (!m.hasMatch())
            return std::nullopt;
        Sample sample;
        sample.stallMs = m.captured(1).toDouble();
        sample.movedMs = m.captured(2).toDouble();
        sample.rssMb = m.captured(3).toDouble() / 1024.0;
        sample.paint = paint;
        return sample;
    }
    static const QRegularExpression line(
        R"(startup first_frame_ms=(\d+) content_ms=(\d+) rss_kb=(\d+) cpu_ms=(\d+) content_clock_ms=(\d+))");
    const QRegularExpressionMatch m = line.match(out);
    if (!m.hasMatch())
        return std::nullopt;
    return Sample { m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble() / 1024.0,
        m.captured(4).toDouble(), double(m.captured(5).toLongLong() - launched.msecsSinceReference()), paint };
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

Summary summarize(const QList<Sample>& samples)
{
    QList<double> first, content, rss, cpu, launch, paint;
    Summary summary;
    for (const Sample& s : samples) {
        first << s.firstFrame;
        content << s.content;
        rss << s.rssMb;
        cpu << s.cpuMs;
        launch << s.launch;
        paint << s.paint;
        if (s.firstFrame < s.content)
            ++summary.blankFirstFrames;
    }
    summary.median = Sample { median(first), median(content), median(rss), median(cpu), median(launch), median(paint) };
    summary.launchMin = *std::min_element(launch.begin(), launch.end());
    summary.launchMax = *std::max_element(launch.begin(), launch.end());
    return summary;
}

// One window of the comparison and the samples of its runs.
struct Target {
    QByteArray label;
    QString program;
    std::optional<Screen> screen;
    QList<Sample> samples;
    bool failed = false;
    bool peer = false;
};

void printRow(const char* label, const Summary& s, const Summary& base, int runs)
{
    const Sample& m = s.median;
    const Sample& b = base.median;
    std::printf("%-15s %8.0f %5.0f-%-5.0f %8.0f %7.0f %8.1f %7.0f | %7.2f %7.2f %7.2f %7.2f %7.2f | %d/%d\n", label,
        m.launch, s.launchMin, s.launchMax, m.content, m.cpuMs, m.rssMb, m.paint, m.launch / b.launch,
        m.content / b.content, m.cpuMs / std::max(1.0, b.cpuMs), m.rssMb / b.rssMb,
        b.paint > 0 ? m.paint / b.paint : 0.0, s.blankFirstFrames, runs);
}

void printPeerRow(const char* label, const Summary& s, const Summary& base)
{
    std::printf("%-15s %8s %11s %8s %7s %8s %7.0f | %7s %7s %7s %7s %7.2f |\n", label, "-", "-", "-", "-", "-",
        s.median.paint, "-", "-", "-", "-", base.median.paint > 0 ? s.median.paint / base.median.paint : 0.0);
}

// The median over the rounds of a target's paint divided by the peer's in
// the same round.
double pairedRatio(const Target& target, const Target& peer)
{
    QList<double> ratios;
    for (qsizetype i = 0; i < std::min(target.samples.size(), peer.samples.size()); ++i)
        if (target.samples.at(i).paint > 0 && peer.samples.at(i).paint > 0)
            ratios << target.samples.at(i).paint / peer.samples.at(i).paint;
    return median(ratios);
}
}

// The home window without and with the move out of the settings file,
// taking turns: the GUI thread's longest stall and the memory once moved.
int afterMove(const QString& program, int runs, const QJsonObject& session)
{
    QList<Sample> without, with;
    for (int i = 0; i < runs; ++i) {
        for (Screen screen : { Screen::Home, Screen::HomeMove }) {
            const std::optional<Sample> s = runOnce(program, screen, session, false, true);
            if (!s) {
                std::printf("%s did not report\n", name(screen));
                return 1;
            }
            (screen == Screen::Home ? without : with) << *s;
        }
    }
    std::printf("%d runs each, taking turns. stall: the longest the GUI thread went without its events (a 10 ms\n"
                "timer) from the start until a second after the move; moved: when the move had ended (2 s at\n"
                "least); RSS: resident memory then\n",
        runs);
    std::printf(
        "%-15s %12s %12s %10s %10s %14s\n", "window", "stall med", "stall max", "moved ms", "RSS MB", "RSS range MB");
    for (const auto& [label, samples] : { std::pair { "home", without }, std::pair { "home-move", with } }) {
        QList<double> stall, moved, rss;
        for (const Sample& s : samples) {
            stall << s.stallMs;
            moved << s.movedMs;
            rss << s.rssMb;
        }
        std::printf("%-15s %12.0f %12.0f %10.0f %10.1f %6.1f-%-6.1f\n", label, median(stall),
            *std::max_element(stall.begin(), stall.end()), median(moved), median(rss),
            *std::min_element(rss.begin(), rss.end()), *std::max_element(rss.begin(), rss.end()));
    }
    return 0;
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&](const QString& key, const QString& fallback) {
        const qsizetype i = args.indexOf(key);
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
    };
    const int runs = std::max(1, option("--runs", "7").toInt());
    const QString dir = QCoreApplication::applicationDirPath();
    const QString program = option("--program", dir + "/../corvel");
    const QString minimal = option("--minimal", dir + "/bench_minimal_window");
    const QString server = option("--server", dir + "/../devserver/corvel-devserver");
    const int port = option("--port", "8765").toInt();
    const QStringList screens = option("--screens", "guide,sign-in,home").split(',');
    const QString earlier = option("--earlier", QString());
    const QString peer = option("--peer", QString());

    BenchDevServer devServer;
    const bool serving = devServer.start(server, port);
    if (!serving)
        std::fprintf(stderr, "no development server on port %d: the home screen is left out\n", port);
    const std::optional<QJsonObject> session = serving ? BenchDevServer::signInDemo(port) : std::nullopt;
    if (serving && !session)
        std::fprintf(stderr, "the demo user could not sign in: the home screen is left out\n");

    // The windows take turns, run after run, so that a slow spell of the
    // machine falls on all of them alike instead of on one window's runs.
    QList<Target> targets { { "minimal QLabel", minimal, std::nullopt, {} } };
    int status = 0;
    if (args.contains("--after-move")) {
        if (!session) {
            std::printf("no signed-in session: nothing measured\n");
            return 1;
        }
        return afterMove(program, runs, *session);
    }
    for (Screen screen : { Screen::Guide, Screen::SignIn, Screen::Home, Screen::HomeMove }) {
        if (!screens.contains(name(screen)))
            continue;
        if (screen == Screen::Home && !session) {
            std::printf("%-16s left out (no signed-in session)\n", name(screen));
            status = 1;
            continue;
        }
        targets.append({ name(screen), program, screen, {} });
        if (!earlier.isEmpty())
            targets.append({ QByteArray(name(screen)) + ", earlier", earlier, screen, {} });
    }
    if (!peer.isEmpty()) {
        Target target { peer.toUtf8().left(15), peer, std::nullopt, {} };
        target.peer = true;
        targets.append(target);
    }
    for (int i = 0; i < runs; ++i) {
        for (Target& target : targets) {
            if (target.failed)
                continue;
            const std::optional<Sample> s
                = runOnce(target.program, target.screen, session.value_or(QJsonObject {}), target.peer);
            if (s)
                target.samples << *s;
            else
                target.failed = true;
        }
    }
    if (targets.first().failed) {
        std::fprintf(stderr, "the minimal window did not report\n");
        return 1;
    }
    const Summary base = summarize(targets.first().samples);
    std::printf(
        "%d runs each, taking turns; medians. content: when the first frame with the window's content has\n"
        "been painted and handed to the display, from the start of the process (launch, with its range) and\n"
        "from the start of main; CPU: the process's CPU time until then; RSS: resident memory once idle; x:\n"
        "ratio to the minimal window; blank: runs whose first frame came without the content; paint: the\n"
        "first drawing into the main window seen by the X server, from the start of the process (0: not on X)\n",
        runs);
    std::printf("%-15s %8s %11s %8s %7s %8s %7s | %7s %7s %7s %7s %7s | %s\n", "window", "launch", "range", "main",
        "CPU", "RSS MB", "paint", "launch", "main", "CPU", "RSS", "paint", "blank");
    const Target* peerTarget = nullptr;
    for (const Target& target : targets) {
        if (target.failed) {
            std::printf("%-16s did not report\n", target.label.constData());
            status = 1;
            continue;
        }
        if (target.peer) {
            peerTarget = &target;
            printPeerRow(target.label.constData(), summarize(target.samples), base);
            continue;
        }
        printRow(target.label.constData(), summarize(target.samples), base, runs);
    }
    if (peerTarget) {
        std::printf("paint against %s, median of the rounds' ratios:", peerTarget->label.constData());
        for (const Target& target : targets)
            if (&target != peerTarget && !target.failed)
                std::printf("  %s %.2f", target.label.constData(), pairedRatio(target, *peerTarget));
        std::printf("\n");
    }
    return status;
}
