// The first start after an earlier version kept 10,000 saved sessions in the
// settings file: the sessions move into their files while the home window
// is up, and the window stays usable all along.
#include "HomeFixture.h"
#include "home/HomeMainView.h"
#include "kit/HomeItemCell.h"
#include "kit/HomeMainItemView.h"
#include "program/SettingsFileMove.h"
#include "records/PersistKeys.h"
#include "records/SavedSessionStore.h"
#include "records/SystemSysSwitchModel.h"
#include "records/UserKeys.h"
#include "support/GuiStallProbe.h"
#include "support/ManySessions.h"

#include <QFile>
#include <QJsonDocument>
#include <ctime>

namespace {

// `count` sessions in the form an earlier version stored them, saved one
// second apart.
QJsonArray oldSessions(int count)
{
    QJsonArray out;
    int i = 0;
    for (PXHistoryListModel& m : manySessions(count)) {
        m.timeStr = 1700000000 + i++;
        out.append(m.toJson());
    }
    return out;
}

// The CPU time of the calling thread, in milliseconds: the work done, however
// long a loaded machine kept the thread waiting.
double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

QJsonObject readSettingsFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

}

using SettingsMoveAtStart = HomeFixture;

TEST_F(SettingsMoveAtStart, TheHomeWindowStaysUsableWhileTenThousandSessionsMoveAndNoneIsLost)
{
    signInUser("42", "fresh", "tok-42");
    Defaults& defaults = program().defaults();
    // Not the first start of the day: the main window shows the home screen.
    ASSERT_TRUE(defaults.setString(PersistKeys::toDayTime, AppDelegate::todayText()));
    const QString key = PersistKeys::historyListKey(defaults).key;
    const QJsonArray old = oldSessions(10000);
    {
        QJsonObject settings = readSettingsFile(defaults.filePath());
        settings.insert(key, old);
        QFile file(defaults.filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(settings).toJson());
    }

    // The start reads the settings file, shows the home window and starts
    // the move; the home window's first requests store their replies while
    // the move runs.
    const double readingStarted = threadCpuMs();
    defaults.reload();
    const double readMs = threadCpuMs() - readingStarted;
    scriptStartup();
    program().screens().home = [this] { return new HomeVC(desktop, services()); };
    program().appDelegate().startApplication();
    WindowHost* main = program().appDelegate().window();
    ASSERT_TRUE(main);
    auto* home = qobject_cast<HomeVC*>(main->contentController());
    ASSERT_TRUE(home);
    WindowHost* interpreting = program().options().translateWindow();
    interpreting->hide();
    GuiStallProbe probe;
    QPointer<SettingsFileMove> move = ProgramWiring::startSettingsMove(program());
    ASSERT_TRUE(move);
    ASSERT_TRUE(TestEnv::waitFor([&] { return SavedSessionStore::isMoving(key) || !move; }, 60000));

    // A click on 同声传译 while the sessions move opens the interpreting window.
    const bool clickedDuringMove = SavedSessionStore::isMoving(key);
    HomeItemCell* interpretingCell = home->mainView()->cyView()->cells().value(0);
    ASSERT_TRUE(interpretingCell);
    HomeTest::click(interpretingCell);
    EXPECT_TRUE(clickedDuringMove) << "the move ended before the click";
    EXPECT_TRUE(TestEnv::waitFor([&] { return interpreting->isVisible(); }, 60000));

    ASSERT_TRUE(TestEnv::waitFor([&] { return !move; }, 120000));
    EXPECT_TRUE(waitForReplies(5));
    const qint64 stalled = probe.longestMs();

    // Reading the settings file does not parse the list (as CPU time, which a
    // loaded machine stretches less than wall time; parsing it took over a
    // second), and the move leaves the GUI thread its events. The bound on
    // the stall only catches a GUI thread held for the whole move (rewriting
    // the whole list for each stored reply took seconds each time); a loaded
    // machine delays events by itself, and the stall's figure is measured by
    // the settings-move bench.
    EXPECT_LT(readMs, 500) << "reading the settings file took " << readMs << " ms of CPU time";
    EXPECT_LT(stalled, 3000) << "the GUI thread stalled for " << stalled << " ms";

    // Every session in its file, in its order; the settings without the list,
    // with what the replies stored during the move.
    EXPECT_FALSE(defaults.contains(key));
    const QJsonObject onDisk = readSettingsFile(defaults.filePath());
    EXPECT_FALSE(onDisk.contains(key));
    EXPECT_TRUE(SystemSysSwitchModel::stored(defaults).has_value());
    EXPECT_TRUE(onDisk.contains(QStringLiteral("systemSwitch")));
    EXPECT_EQ(SavedSessionStore(defaults, key).elements(), old);
}
