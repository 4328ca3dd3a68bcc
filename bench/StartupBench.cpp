// Start-up bench: runs the program and the minimal window of this folder
// several times each, in fresh settings folders, and prints the medians of
// the time to the first frame, the time until the window shows its content
// and the resident memory once idle, with the program's ratios to the
// minimal window. Usage:
//   bench_startup [--runs N] [--program path] [--minimal path]
// It uses the platform of QT_QPA_PLATFORM (offscreen when unset).
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {
struct Sample {
    double firstFrame = 0, content = 0, rssMb = 0;
};

enum class Scene { Guide, SignIn, Home };

const char* name(Scene scene)
{
    switch (scene) {
    case Scene::Guide:
        return "guide";
    case Scene::SignIn:
        return "sign-in";
    case Scene::Home:
        return "home";
    }
    return "";
}

// Settings that make the program start on the scene.
void prepare(const QString& config, Scene scene)
{
    QDir().mkpath(config + "/corvel");
    QFile file(config + "/corvel/defaults.json");
    file.open(QIODevice::WriteOnly);
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    QString json = "{}";
    if (scene == Scene::SignIn)
        json = QString(R"({"toDayTime":"%1"})").arg(today);
    if (scene == Scene::Home)
        json = QString(
            R"({"toDayTime":"%1","userInfo":{"account":"bench","id":"1","nickName":"bench"},"login_token":"bench"})")
                   .arg(today);
    file.write(json.toUtf8());
}

std::optional<Sample> runOnce(const QString& program, std::optional<Scene> scene)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PX_STARTUP_REPORT", "1");
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("USER", "bench-" + QString::number(QCoreApplication::applicationPid()));
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    if (scene)
        prepare(home.filePath("config"), *scene);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, {});
    if (!process.waitForFinished(30000)) {
        process.kill();
        return std::nullopt;
    }
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression line(R"(startup first_frame_ms=(\d+) content_ms=(\d+) rss_kb=(\d+))");
    const QRegularExpressionMatch m = line.match(out);
    if (!m.hasMatch())
        return std::nullopt;
    return Sample { m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble() / 1024.0 };
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

std::optional<Sample> measure(const QString& program, std::optional<Scene> scene, int runs)
{
    QList<double> first, content, rss;
    for (int i = 0; i < runs; ++i) {
        const std::optional<Sample> s = runOnce(program, scene);
        if (!s)
            return std::nullopt;
        first << s->firstFrame;
        content << s->content;
        rss << s->rssMb;
    }
    return Sample { median(first), median(content), median(rss) };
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
    const int runs = option("--runs", "7").toInt();
    const QString dir = QCoreApplication::applicationDirPath();
    const QString program = option("--program", dir + "/../corvel");
    const QString minimal = option("--minimal", dir + "/bench_minimal_window");

    const std::optional<Sample> base = measure(minimal, std::nullopt, runs);
    if (!base) {
        std::fprintf(stderr, "the minimal window did not report\n");
        return 1;
    }
    std::printf("%-16s %14s %14s %12s %10s %10s\n", "window", "first frame ms", "content ms", "idle RSS MB",
        "content x", "memory x");
    std::printf("%-16s %14.0f %14.0f %12.1f %10s %10s\n", "minimal QLabel", base->firstFrame, base->content,
        base->rssMb, "1.00", "1.00");
    int status = 0;
    for (Scene scene : { Scene::Guide, Scene::SignIn, Scene::Home }) {
        const std::optional<Sample> s = measure(program, scene, runs);
        if (!s) {
            std::printf("%-16s did not report\n", name(scene));
            status = 1;
            continue;
        }
        std::printf("%-16s %14.0f %14.0f %12.1f %10.2f %10.2f\n", name(scene), s->firstFrame, s->content, s->rssMb,
            s->content / base->content, s->rssMb / base->rssMb);
    }
    return status;
}
