// The one-time move out of the settings file of an earlier version, as the
// start-up runs it: off the GUI thread with its progress, and safe to cut
// short: a process killed halfway loses nothing and the next start finishes
// the move. The program itself does not wait for it when it quits.
#include "program/SettingsFileMove.h"

#include "BenchLikeSessions.h"
#include "platform/core/Defaults.h"
#include "records/SavedSessionStore.h"
#include "support/ManySessions.h"
#include "support/ProgramFolders.h"
#include "support/SignalProcess.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace {
const QString kKey = QStringLiteral("historysmove");
const char* const kChildHome = "PX_MOVE_CHILD_HOME";

// The folders of the home, and the settings read from there.
void useHome(const QString& home, Defaults& defaults)
{
    qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
    defaults.reload();
}
}

// The child: the move of the settings file in its home, its progress on
// standard output, until it is killed.
TEST(SettingsFileMoveChild, RunsTheMoveOfItsHome)
{
    if (!qEnvironmentVariableIsSet(kChildHome))
        GTEST_SKIP() << "run by SettingsFileMove.AMoveKilledHalfwayLosesNothing";
    Defaults defaults;
    useHome(qEnvironmentVariable(kChildHome), defaults);
    SettingsFileMove move(defaults);
    QObject::connect(&move, &SettingsFileMove::progress, [](int done, int total) {
        std::printf("progress %d %d\n", done, total);
        std::fflush(stdout);
    });
    std::optional<bool> finished;
    QObject::connect(&move, &SettingsFileMove::finished, [&](bool ok) { finished = ok; });
    ASSERT_TRUE(move.start());
    ASSERT_TRUE(TestEnv::waitFor([&] { return finished.has_value(); }, 60000));
    std::printf("finished\n");
    std::fflush(stdout);
}

TEST(SettingsFileMove, MovesOffTheGuiThreadWithProgressAndDropsTheListOnlyWhenDone)
{
    Defaults defaults;
    TestEnv::resetDefaults(defaults);
    const QJsonArray old = MoveTest::sessions(2000);
    ASSERT_TRUE(defaults.setValue(kKey, old));
    SettingsFileMove move(defaults);
    QList<int> seen;
    QObject::connect(&move, &SettingsFileMove::progress, [&](int done, int total) {
        EXPECT_EQ(total, 2000);
        // The GUI thread is free: its events run while the move works.
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        seen << done;
    });
    std::optional<bool> finished;
    QObject::connect(&move, &SettingsFileMove::finished, [&](bool ok) { finished = ok; });
    ASSERT_TRUE(move.start());
    EXPECT_TRUE(move.isRunning());
    // Meanwhile the list stays in the settings and the store does not move it.
    EXPECT_TRUE(defaults.contains(kKey));
    (void)SavedSessionStore(defaults, kKey).entries();
    EXPECT_TRUE(defaults.contains(kKey));
    ASSERT_TRUE(TestEnv::waitFor([&] { return finished.has_value(); }, 60000));
    EXPECT_EQ(finished, true);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.last(), 2000);
    EXPECT_FALSE(defaults.contains(kKey));
    EXPECT_EQ(SavedSessionStore(defaults, kKey).elements(), old);
    // Nothing left to move: no second move.
    SettingsFileMove again(defaults);
    EXPECT_FALSE(again.start());
}

TEST(SettingsFileMove, AMoveKilledHalfwayLosesNothingAndTheNextStartFinishesIt)
{
    Defaults defaults;
    TestEnv::resetDefaults(defaults);
    QTemporaryDir home;
    useHome(home.path(), defaults);
    const QJsonArray old = MoveTest::sessions(10000);
    ASSERT_TRUE(defaults.setValue(kKey, old));
    const QByteArray settings = [&defaults] {
        QFile f(defaults.filePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildHome), home.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=SettingsFileMoveChild.RunsTheMoveOfItsHome") });
    QByteArray out;
    bool killed = false;
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            child.waitForReadyRead(5);
            out += child.readAllStandardOutput();
            // Kill it once some files are written and before it finished.
            const qsizetype at = out.lastIndexOf("progress ");
            if (!out.contains("finished") && at >= 0 && out.mid(at + 9).split(' ').value(0).toInt() > 0) {
                signalProcess(child, SIGKILL);
                killed = true;
            }
            return killed || out.contains("finished") || child.state() == QProcess::NotRunning;
        },
        60000));
    child.waitForFinished(10000);
    EXPECT_TRUE(killed) << out.toStdString();

    // The settings file as it was, whole.
    defaults.reload();
    EXPECT_EQ(defaults.value(kKey), QJsonValue(old));
    QFile f(defaults.filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), settings);

    // The next start finishes the move: every session once, in its order.
    SavedSessionStore::newRun();
    SettingsFileMove move(defaults);
    std::optional<bool> finished;
    QObject::connect(&move, &SettingsFileMove::finished, [&](bool ok) { finished = ok; });
    ASSERT_TRUE(move.start());
    ASSERT_TRUE(TestEnv::waitFor([&] { return finished.has_value(); }, 60000));
    EXPECT_EQ(finished, true);
    EXPECT_EQ(SavedSessionStore(defaults, kKey).elements(), old);
    EXPECT_FALSE(defaults.contains(kKey));
}

namespace {
// The program itself in private folders below `home`, its log read as it
// comes.
struct ProgramRun {
    QProcess process;
    QString out;

    explicit ProgramRun(const QString& home, const QMap<QString, QString>& extra = {})
    {
        QProcessEnvironment env
            = ProgramFolders::environment(home, QStringLiteral("move-quit-%1").arg(QCoreApplication::applicationPid()));
        for (auto it = extra.begin(); it != extra.end(); ++it)
            env.insert(it.key(), it.value());
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(PX_BINARY_DIR "/corvel"), {});
    }
    ~ProgramRun()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    void read()
    {
        process.waitForReadyRead(10);
        out += QString::fromUtf8(process.readAll());
    }
    bool ended(int ms)
    {
        const bool done = process.state() == QProcess::NotRunning || process.waitForFinished(ms);
        out += QString::fromUtf8(process.readAll());
        return done;
    }
};

// Whether the X server shows a window of the process.
bool showsWindow(qint64 pid)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), { "search", "--onlyvisible", "--pid", QString::number(pid) });
    return search.waitForFinished(10000) && search.exitCode() == 0 && !search.readAll().trimmed().isEmpty();
}

// The sessions the program's store under `home` holds in the list `key`.
QJsonArray storedSessions(const QString& home, const QString& key)
{
    return ProgramFolders::storedSessions(home + QStringLiteral("/data/corvel/sessions/") + key);
}

// The list the settings file under `home` holds under `key` (undefined
// when it holds none).
QJsonValue storedList(const QString& home, const QString& key)
{
    QFile file(home + QStringLiteral("/config/corvel/defaults.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonValue(QJsonValue::Undefined);
    return QJsonDocument::fromJson(file.readAll()).object().value(key);
}
}

// A signed-in user whose 10,000 saved sessions an earlier version kept in
// the settings file: a SIGTERM just after the home window shows, and one
// while the move runs, end the program with 0 without waiting for the move,
// which is left where it is (the settings keep the whole list); the next
// start of the program finishes the move with every session in its order.
TEST(X11_SettingsFileMoveQuit, ASigtermAtTheStartLeavesTheMoveAndTheNextStartFinishesIt)
{
    const QString key = QStringLiteral("historys1");
    QJsonArray old;
    for (const PXHistoryListModel& session : manySessions(10000))
        old.append(session.toJson());
    const QJsonObject user { { "account", "mover" }, { "agoraId", "" }, { "mobile", "" }, { "myStudentCode", "" },
        { "nickName", "mover" }, { "parentStudentCode", "" }, { "avatarAddress", "" }, { "userId", "1" },
        { "hasPassword", true } };
    const QByteArray settings = QJsonDocument(
        QJsonObject { { "toDayTime", QDate::currentDate().toString("yyyy-MM-dd") },
            { "login_token", "move-quit-token" }, { "userInfo", user },
            { key, old } }).toJson();
    const struct {
        const char* when;
        std::function<bool(ProgramRun&)> reached;
    } cases[] = {
        { "the home window shows", [](ProgramRun& run) { return showsWindow(run.process.processId()); } },
        { "the move runs", [](ProgramRun& run) { return run.out.contains("settings: moving "); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        QTemporaryDir home;
        ASSERT_TRUE(ProgramFolders::writeSettings(home.path(), settings));
        {
            ProgramRun run(home.path());
            ASSERT_TRUE(run.process.waitForStarted(30000));
            ASSERT_TRUE(TestEnv::waitFor(
                [&] {
                    run.read();
                    return c.reached(run) || run.process.state() == QProcess::NotRunning;
                },
                120000))
                << run.out.right(3000).toStdString();
            ASSERT_EQ(run.process.state(), QProcess::Running) << run.out.right(3000).toStdString();
            QElapsedTimer clock;
            clock.start();
            signalProcess(run.process, SIGTERM);
            // A guard against a hang only.
            ASSERT_TRUE(run.ended(60000)) << run.out.right(3000).toStdString();
            std::printf("%s: ended %lld ms after the SIGTERM\n", c.when, static_cast<long long>(clock.elapsed()));
            EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit) << run.out.right(3000).toStdString();
            EXPECT_EQ(run.process.exitCode(), 0) << run.out.right(3000).toStdString();
            const qsizetype signal = run.out.indexOf("signal 15: stopping");
            ASSERT_GE(signal, 0) << run.out.right(3000).toStdString();
            // The move was left where it was: it did not go on to its end
            // after the signal, and the settings hold the whole list (unless
            // it had ended before the signal came).
            const qsizetype moved = run.out.indexOf("sessions moved from the settings");
            EXPECT_TRUE(moved < 0 || moved < signal) << run.out.right(3000).toStdString();
            if (moved < 0) {
                EXPECT_TRUE(storedList(home.path(), key) == QJsonValue(old)) << "the settings lost sessions";
            }
        }

        // The next start finishes the move (the bench's probe ends the
        // program once it has).
        ProgramRun next(home.path(), { { "PX_BENCH_PROBE", "settings-move" } });
        ASSERT_TRUE(next.process.waitForStarted(30000));
        ASSERT_TRUE(next.ended(300000)) << next.out.right(3000).toStdString();
        EXPECT_TRUE(next.out.contains("bench move_stall_ms=")) << next.out.right(3000).toStdString();
        EXPECT_TRUE(storedList(home.path(), key).isUndefined()) << next.out.right(3000).toStdString();
        const QJsonArray stored = storedSessions(home.path(), key);
        EXPECT_TRUE(stored == old) << stored.size() << " sessions stored of " << old.size();
    }
}
