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
//   --screens LIST    comma-separated subset of guide,sign-in,home
//   --earlier PATH    another build of the program, measured on the same
//                     screens in the same turns (rows marked "earlier")
// It uses the platform of QT_QPA_PLATFORM (offscreen when unset).
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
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
#include <optional>

namespace {
struct Sample {
    double firstFrame = 0, content = 0, rssMb = 0, cpuMs = 0;
    double launch = 0; // from the start of the process to the content
};

struct Summary {
    Sample median;
    double launchMin = 0, launchMax = 0;
    int blankFirstFrames = 0; // runs whose first frame came before the content
};

enum class Screen { Guide, SignIn, Home };

const char* name(Screen screen)
{
    switch (screen) {
    case Screen::Guide:
        return "guide";
    case Screen::SignIn:
        return "sign-in";
    case Screen::Home:
        return "home";
    }
    return "";
}

// A development server of the bench's own, on the program's port.
class DevServer {
public:
    bool start(const QString& program, int port)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(program, { "--port", QString::number(port), "--fixed-code", kCode });
        if (!m_process.waitForStarted(10000))
            return false;
        QElapsedTimer clock;
        clock.start();
        QByteArray out;
        while (clock.elapsed() < 10000 && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(200);
            out += m_process.readAll();
            if (out.contains("listening on " + QByteArray::number(port)))
                return true;
        }
        std::fprintf(stderr, "development server: %s\n", out.constData());
        return false;
    }

    ~DevServer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }

    static constexpr const char* kCode = "2468";

private:
    QProcess m_process;
};

std::optional<QJsonObject> call(
    QNetworkAccessManager& network, int port, const QString& path, const QString& token, const QJsonObject* body)
{
    QNetworkRequest request(QUrl(QString("http://127.0.0.1:%1%2").arg(port).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply* reply
        = body ? network.post(request, QJsonDocument(*body).toJson(QJsonDocument::Compact)) : network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject envelope = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    if (!envelope.value("isSucceed").toBool())
        return std::nullopt;
    return envelope;
}

// Signs the seeded demo user in; returns the stored form of the session
// (the token and the user record) for the settings file.
std::optional<QJsonObject> signIn(int port)
{
    QNetworkAccessManager network;
    const QJsonObject login { { "type", 11 }, { "account", "demo" }, { "password", "demo1234" },
        { "num", "1700000000000.1" }, { "code", DevServer::kCode } };
    const std::optional<QJsonObject> token = call(network, port, "/api/Member/NewLogin", {}, &login);
    if (!token)
        return std::nullopt;
    const QString value = token->value("result").toObject().value("token").toString();
    const std::optional<QJsonObject> info = call(network, port, "/api/Member/getuserinfo", value, nullptr);
    if (!info)
        return std::nullopt;
    const QJsonObject user = info->value("result").toObject();
    QJsonObject stored;
    for (const char* key : { "account", "agoraId", "mobile", "myStudentCode", "nickName", "parentStudentCode" })
        stored.insert(key, user.value(key).toString());
    stored.insert("avatarAddress", user.value("avatar").toString());
    stored.insert("userId", user.value("id").toVariant().toString());
    stored.insert("hasPassword", user.value("hasPassword").toBool());
    return QJsonObject { { "login_token", value }, { "userInfo", stored } };
}

// Settings that make the program start on the screen.
void prepare(const QString& config, Screen screen, const QJsonObject& session)
{
    QDir().mkpath(config + "/corvel");
    QFile file(config + "/corvel/defaults.json");
    if (!file.open(QIODevice::WriteOnly))
        return;
    QJsonObject json;
    if (screen != Screen::Guide)
        json.insert("toDayTime", QDate::currentDate().toString("yyyy-MM-dd"));
    if (screen == Screen::Home)
        for (auto it = session.begin(); it != session.end(); ++it)
            json.insert(it.key(), it.value());
    file.write(QJsonDocument(json).toJson());
}

std::optional<Sample> runOnce(const QString& program, std::optional<Screen> screen, const QJsonObject& session)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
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
    QElapsedTimer launched;
    launched.start();
    process.start(program, {});
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(3000);
        return std::nullopt;
    }
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression line(
        R"(startup first_frame_ms=(\d+) content_ms=(\d+) rss_kb=(\d+) cpu_ms=(\d+) content_clock_ms=(\d+))");
    const QRegularExpressionMatch m = line.match(out);
    if (!m.hasMatch())
        return std::nullopt;
    return Sample { m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble() / 1024.0,
        m.captured(4).toDouble(), double(m.captured(5).toLongLong() - launched.msecsSinceReference()) };
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

Summary summarize(const QList<Sample>& samples)
{
    QList<double> first, content, rss, cpu, launch;
    Summary summary;
    for (const Sample& s : samples) {
        first << s.firstFrame;
        content << s.content;
        rss << s.rssMb;
        cpu << s.cpuMs;
        launch << s.launch;
        if (s.firstFrame < s.content)
            ++summary.blankFirstFrames;
    }
    summary.median = Sample { median(first), median(content), median(rss), median(cpu), median(launch) };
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
};

void printRow(const char* label, const Summary& s, const Summary& base, int runs)
{
    const Sample& m = s.median;
    const Sample& b = base.median;
    std::printf("%-15s %8.0f %5.0f-%-5.0f %8.0f %7.0f %8.1f | %7.2f %7.2f %7.2f %7.2f | %d/%d\n", label, m.launch,
        s.launchMin, s.launchMax, m.content, m.cpuMs, m.rssMb, m.launch / b.launch, m.content / b.content,
        m.cpuMs / std::max(1.0, b.cpuMs), m.rssMb / b.rssMb, s.blankFirstFrames, runs);
}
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

    DevServer devServer;
    const bool serving = devServer.start(server, port);
    if (!serving)
        std::fprintf(stderr, "no development server on port %d: the home screen is left out\n", port);
    const std::optional<QJsonObject> session = serving ? signIn(port) : std::nullopt;
    if (serving && !session)
        std::fprintf(stderr, "the demo user could not sign in: the home screen is left out\n");

    // The windows take turns, run after run, so that a slow spell of the
    // machine falls on all of them alike instead of on one window's runs.
    QList<Target> targets { { "minimal QLabel", minimal, std::nullopt, {} } };
    int status = 0;
    for (Screen screen : { Screen::Guide, Screen::SignIn, Screen::Home }) {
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
    for (int i = 0; i < runs; ++i) {
        for (Target& target : targets) {
            if (target.failed)
                continue;
            const std::optional<Sample> s = runOnce(target.program, target.screen, session.value_or(QJsonObject {}));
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
    std::printf("%d runs each, taking turns; medians. content: when the first frame with the window's content has\n"
                "been painted and handed to the display, from the start of the process (launch, with its range) and\n"
                "from the start of main; CPU: the process's CPU time until then; RSS: resident memory once idle; x:\n"
                "ratio to the minimal window; blank: runs whose first frame came without the content\n",
        runs);
    std::printf("%-15s %8s %11s %8s %7s %8s | %7s %7s %7s %7s | %s\n", "window", "launch", "range", "main", "CPU",
        "RSS MB", "launch", "main", "CPU", "RSS", "blank");
    for (const Target& target : targets) {
        if (target.failed) {
            std::printf("%-16s did not report\n", target.label.constData());
            status = 1;
            continue;
        }
        printRow(target.label.constData(), summarize(target.samples), base, runs);
    }
    return status;
}
