/*
 * Prepares a private environment for the process, then hands control to the hooks of benchSetup()
 * and to the benchmark library. The order matters: the early hook can end the process before
 * anything is made, the environment is set before the application, and the bench's own options are
 * stored before the ready hook and the benchmarks can ask for them.
 */
#include "BenchMain.h"

#include "platform/core/Defaults.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

QString& homePath()
{
    static QString path;
    return path;
}

QHash<QString, QString>& options()
{
    static QHash<QString, QString> values;
    return values;
}

}

QString Bench::home()
{
    return homePath();
}

QString Bench::option(const QString& name)
{
    return options().value(name);
}

Defaults& Bench::settings()
{
    // Never deleted, so its destructor does not run during static teardown, when the application
    // is already gone.
    static Defaults* const made = new Defaults();
    return *made;
}

int main(int argc, char** argv)
{
    const BenchSetup setup = benchSetup();
    if (setup.early) {
        if (const std::optional<int> code = setup.early(argc, argv))
            return *code;
    }

    // Nothing the bench writes reaches the user's own settings, data or
    // temporary files; all of it goes when the bench ends.
    QTemporaryDir home;
    homePath() = home.path();
    for (const char* folder : { "config", "cache", "data", "state", "tmp" })
        QDir().mkpath(home.filePath(QString::fromLatin1(folder)));
    // Set before the application is made, since Qt chooses its platform plugin then; child
    // processes inherit these values too.
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_STATE_HOME", home.filePath(QStringLiteral("state")).toUtf8());
    qputenv("TMPDIR", home.filePath(QStringLiteral("tmp")).toUtf8());
    if (!setup.platform.isEmpty() && (setup.forcePlatform || qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")))
        qputenv("QT_QPA_PLATFORM", setup.platform);

    // Declared after the temporary folder, so the application is destroyed before the folder is
    // removed.
    std::unique_ptr<QCoreApplication> app;
    if (setup.widgets)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    if (!setup.applicationName.isEmpty())
        QCoreApplication::setApplicationName(setup.applicationName);

    // With "--program" as an option, "x --program p --other" stores p and leaves "x --other". A
    // repeated option keeps its last value; one at the very end, without a value, stays in the
    // list.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (i > 0 && setup.options.contains(arg) && i + 1 < argc)
            options().insert(arg, QString::fromLocal8Bit(argv[++i]));
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    rest.push_back(nullptr);
    benchmark::Initialize(&restCount, rest.data());
    if (setup.ready)
        setup.ready();
    const auto run = [] { benchmark::RunSpecifiedBenchmarks(); };
    if (setup.around)
        setup.around(run);
    else
        run();
    benchmark::Shutdown();
    return 0;
}
