// A live session killed with SIGKILL after two spoken sentences: the
// program, wired as at its start against the development server and the
// test sound server, runs the interpreting window in a child process (this
// binary started again on a disabled test) with a null sink's monitor as its
// microphone. The service leaves the second sentence untranslated (its final
// phrase carries empty translations). Once the two final rows are on disk
// the child is killed; the built program, started next in the same folders,
// saves the session once, with both rows (the second marked untranslated)
// and its recording, and a start after that saves nothing more.

#include "DevServerProcess.h"
#include "LiveE2e.h"
#include "app/PXGlobalOptionManager.h"
#include "kit/LoadingView.h"
#include "live/PXTranslatePagerVC.h"
#include "live/TranslateOptionView.h"
#include "platform/core/AppInfo.h"
#include "platform/ui/WindowHost.h"
#include "program/LiveWiring.h"
#include "program/ProgramWiring.h"
#include "program/UnfinishedRecording.h"
#include "records/PXHistoryListModel.h"
#include "speech/session/LiveRowsJournal.h"
#include "speech/session/LiveSession.h"
#include "support/ProgramFolders.h"
#include "support/SignalProcess.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

using namespace LiveE2e;

namespace {
const char* const kPort = "PX_KILLED_SERVER_PORT";
const char* const kHome = "PX_KILLED_HOME";

// The built program in the folders under `home`, its console read as it
// comes; it is asked to end (SIGTERM) once its start-up is done.
class ProgramStart {
public:
    explicit ProgramStart(const QString& home)
    {
        QProcessEnvironment env = ProgramFolders::environment(
            home, QStringLiteral("killed-session-%1").arg(QCoreApplication::applicationPid()));
        env.insert("HOME", home);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // "startup <ms> started" once the start-up (with the recovery of
        // what an ended process left) is done.
        env.insert("PX_STARTUP_TRACE", "1");
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(PX_BINARY_DIR "/corvel"), {});
    }
    ~ProgramStart()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Waits until the start-up is done, then ends the program; true when it
    // ended with 0.
    bool startAndEnd()
    {
        const bool started = TestEnv::waitFor(
            [this] {
                m_process.waitForReadyRead(10);
                out += QString::fromUtf8(m_process.readAll());
                return out.contains(" started") || m_process.state() == QProcess::NotRunning;
            },
            kWaitMs * 2);
        if (!started || m_process.state() == QProcess::NotRunning)
            return false;
        signalProcess(m_process, SIGTERM);
        // A guard against a hang only.
        const bool ended = m_process.waitForFinished(kWaitMs * 2);
        out += QString::fromUtf8(m_process.readAll());
        return ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    QString out;

private:
    QProcess m_process;
};

// The saved sessions of the one user's list under `home`.
QJsonArray savedSessions(const QString& home)
{
    const QDir sessions(QDir(home).filePath("data/corvel/sessions"));
    const QStringList lists = sessions.entryList({ "historys*" }, QDir::Dirs);
    return lists.size() == 1 ? ProgramFolders::storedSessions(sessions.filePath(lists.first())) : QJsonArray();
}
}

// The child: the demo user signed in, the program's start-up handling, and a
// microphone session in the interpreting window until it is killed.
TEST(DISABLED_KilledSessionChild, MicrophoneSession)
{
    ASSERT_TRUE(qEnvironmentVariableIsSet(kPort));
    ProgramFolders::pointThisProcessAt(qEnvironmentVariable(kHome));
    // The program's own name, so that its folders are the ones the program
    // started next reads.
    QCoreApplication::setApplicationName(AppInfo::bundleName());
    auto harness = std::make_unique<ProgramHarness>(true);
    Program& program = harness->program();
    QString why;
    QPointer<WindowHost> window = startChildSession(program, quint16(qEnvironmentVariableIntValue(kPort)), true, &why);
    ASSERT_TRUE(window) << why.toStdString();
    std::printf("RUNNING %s\n", qPrintable(program.liveSession().fileName()));
    std::fflush(stdout);
    QCoreApplication::exec();
}

TEST(Audio_KilledSession, TheNextStartSavesTheSessionOnceWithItsRowsAndRecording)
{
    QTemporaryDir dir;
    const QStringList sentences = speak(dir.path(),
        { QStringLiteral("Good morning everybody, this is the first sentence."),
            QStringLiteral("And here comes the second sentence, a little later.") });
    ASSERT_EQ(sentences.size(), 2) << "espeak-ng missing?";
    NullSink microphone(QStringLiteral("px_e2e_killed_microphone"), true);
    ASSERT_TRUE(microphone.ok());
    DevServerProcess server({ "--fixed-code", "2468", "--speech-fault", "empty-translation@2" });
    ASSERT_TRUE(server.isListening()) << server.error().toStdString();
    QTemporaryDir home;

    QProcess child;
    QString out;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kPort), QString::number(server.port()));
    env.insert(QString::fromLatin1(kHome), home.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { "--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_KilledSessionChild.MicrophoneSession" });
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            child.waitForReadyRead(10);
            out += QString::fromUtf8(child.readAll());
            return out.contains("RUNNING ") || child.state() == QProcess::NotRunning;
        },
        kWaitMs * 2))
        << out.toStdString();
    ASSERT_TRUE(out.contains("RUNNING ")) << out.toStdString();
    const QString fileName = out.section("RUNNING ", 1).section('\n', 0, 0).trimmed();
    ASSERT_FALSE(fileName.isEmpty());
    const QString state = QDir(home.path()).filePath("state/corvel/");
    const QString journal = state + "recording-" + fileName + ".rows";

    // Each sentence, then its final row on disk.
    for (int i = 0; i < sentences.size(); ++i) {
        ASSERT_TRUE(play(sentences[i], microphone.name())) << sentences[i].toStdString();
        ASSERT_TRUE(TestEnv::waitFor([&] { return LiveRowsJournal::read(journal).rows.size() > i; }, kWaitMs))
            << out.toStdString() << server.lines().join('\n').toStdString();
    }
    child.kill();
    ASSERT_TRUE(child.waitForFinished(kWaitMs));
    out += QString::fromUtf8(child.readAll());
    const QList<PXTranslationHistoryDetailsModel> kept = LiveRowsJournal::read(journal).rows;
    ASSERT_EQ(kept.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(kept[i].sourceText.startsWith(QStringLiteral("[开发服务器] 第%1句").arg(i + 1)))
            << kept[i].sourceText.toStdString();
    EXPECT_EQ(kept[0].resultText, QStringLiteral("[zh-Hans] ") + kept[0].sourceText);
    EXPECT_FALSE(kept[0].untranslated());
    EXPECT_EQ(kept[1].resultText, "");
    EXPECT_TRUE(kept[1].untranslated());
    EXPECT_TRUE(savedSessions(home.path()).isEmpty());
    EXPECT_TRUE(QFile::exists(state + "recording-" + fileName + ".json"));

    ProgramStart next(home.path());
    ASSERT_TRUE(next.startAndEnd()) << next.out.toStdString();
    QFile log(TestEnv::outputDir() + QStringLiteral("/e2e-killed-session.log"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        log.write((out + "\n" + next.out + "\n" + server.lines().join(u'\n')).toUtf8() + '\n');
    EXPECT_EQ(next.out.count("an unfinished session was saved"), 1) << next.out.toStdString();
    const QJsonArray sessions = savedSessions(home.path());
    ASSERT_EQ(sessions.size(), 1) << next.out.toStdString();
    const std::optional<PXHistoryListModel> saved = PXHistoryListModel::fromJson(sessions.at(0));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->fileName, fileName);
    EXPECT_EQ(saved->title, "同声传译(麦克风)(超精)");
    EXPECT_EQ(saved->models, kept);
    ASSERT_EQ(saved->models.size(), 2);
    EXPECT_TRUE(saved->models[1].untranslated());
    const QString recording = QDir(home.path()).filePath("Documents/" + saved->recordingFileName());
    EXPECT_GT(UnfinishedRecording::mendCaf(recording), 0) << "the recording holds the spoken sound";
    EXPECT_TRUE(QDir(state).entryList({ "recording-*" }, QDir::Files).isEmpty())
        << QDir(state).entryList(QDir::Files).join(' ').toStdString();

    // A start after that finds nothing more to save.
    ProgramStart again(home.path());
    ASSERT_TRUE(again.startAndEnd()) << again.out.toStdString();
    EXPECT_FALSE(again.out.contains("was saved")) << again.out.toStdString();
    EXPECT_EQ(savedSessions(home.path()).size(), 1);
}
