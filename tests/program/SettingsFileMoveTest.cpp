// The one-time move out of the settings file of an earlier version, as the
// start-up runs it: off the GUI thread with its progress, and safe to cut
// short: a process killed halfway loses nothing and the next start finishes
// the move.
#include "program/SettingsFileMove.h"

#include "BenchLikeSessions.h"
#include "platform/core/Defaults.h"
#include "records/SavedSessionStore.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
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
                ::kill(pid_t(child.processId()), SIGKILL);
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
