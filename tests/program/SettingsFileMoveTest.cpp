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

void useHome(const QString& home)
{
    qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
    Defaults::instance().reload();
}
}

// The child: the move of the settings file in its home, its progress on
// standard output, until it is killed.
TEST(SettingsFileMoveChild, RunsTheMoveOfItsHome)
{
    if (!qEnvironmentVariableIsSet(kChildHome))
        GTEST_SKIP() << "run by SettingsFileMove.AMoveKilledHalfwayLosesNothing";
    useHome(qEnvironmentVariable(kChildHome));
    SettingsFileMove move(Defaults::instance());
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
    TestEnv::resetDefaults();
    const QJsonArray old = MoveTest::sessions(2000);
    ASSERT_TRUE(Defaults::instance().setValue(kKey, old));
    SettingsFileMove move(Defaults::instance());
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
    EXPECT_TRUE(Defaults::instance().contains(kKey));
    (void)SavedSessionStore(Defaults::instance(), kKey).entries();
    EXPECT_TRUE(Defaults::instance().contains(kKey));
    ASSERT_TRUE(TestEnv::waitFor([&] { return finished.has_value(); }, 60000));
    EXPECT_EQ(finished, true);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.last(), 2000);
    EXPECT_FALSE(Defaults::instance().contains(kKey));
    EXPECT_EQ(SavedSessionStore(Defaults::instance(), kKey).elements(), old);
    // Nothing left to move: no second move.
    SettingsFileMove again(Defaults::instance());
    EXPECT_FALSE(again.start());
}

TEST(SettingsFileMove, AMoveKilledHalfwayLosesNothingAndTheNextStartFinishesIt)
{
    TestEnv::resetDefaults();
    QTemporaryDir home;
    useHome(home.path());
    const QJsonArray old = MoveTest::sessions(10000);
    ASSERT_TRUE(Defaults::instance().setValue(kKey, old));
    const QByteArray settings = [] {
        QFile f(Defaults::instance().filePath());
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
    Defaults::instance().reload();
    EXPECT_EQ(Defaults::instance().value(kKey), QJsonValue(old));
    QFile f(Defaults::instance().filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), settings);

    // The next start finishes the move: every session once, in its order.
    SavedSessionStore::newRun();
    SettingsFileMove move(Defaults::instance());
    std::optional<bool> finished;
    QObject::connect(&move, &SettingsFileMove::finished, [&](bool ok) { finished = ok; });
    ASSERT_TRUE(move.start());
    ASSERT_TRUE(TestEnv::waitFor([&] { return finished.has_value(); }, 60000));
    EXPECT_EQ(finished, true);
    EXPECT_EQ(SavedSessionStore(Defaults::instance(), kKey).elements(), old);
    EXPECT_FALSE(Defaults::instance().contains(kKey));
}
