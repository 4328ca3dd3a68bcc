// A start of the program while the running copy quits a live session: the
// running copy (this binary started again on a disabled test, wired as the
// program is, holding the one-copy channel as the program does) runs a
// microphone session against the development server and the test sound
// server; one sentence is spoken, and the speech service stops answering in
// the middle of it, so that the quit waits for its last answers. SIGTERM
// reaches the running copy and the built program is started in the same
// moment. The quitting copy takes no hand-over; the new start waits for its
// end (a second SIGTERM cuts the quit's wait short), and comes up with its
// window once the running copy has saved its session and ended with 0.

#include "DevServerProcess.h"
#include "LiveE2e.h"
#include "platform/core/AppInfo.h"
#include "platform/core/SingleInstance.h"
#include "platform/ui/WindowHost.h"
#include "program/ProgramShutdown.h"
#include "records/PXHistoryListModel.h"
#include "records/UserKeys.h"
#include "speech/session/LiveSession.h"
#include "support/ProgramFolders.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

using namespace LiveE2e;

namespace {
const char* const kPort = "PX_START_DURING_QUIT_PORT";
const char* const kHome = "PX_START_DURING_QUIT_HOME";
}

// The running copy: the one-copy channel's claim and listener as the
// program has them, the demo user signed in and a microphone session in the
// interpreting window until it is ended; then what it saved. A message it
// takes is said on its console.
TEST(DISABLED_StartDuringQuitChild, MicrophoneSession)
{
    ASSERT_TRUE(qEnvironmentVariableIsSet(kPort));
    ProgramFolders::pointThisProcessAt(qEnvironmentVariable(kHome));
    QCoreApplication::setApplicationName(AppInfo::bundleName());
    SingleInstance instance(AppInfo::bundleName());
    instance.holdUntilExit();
    ASSERT_TRUE(instance.claim());
    auto harness = std::make_unique<ProgramHarness>(true);
    Program& program = harness->program();
    QString why;
    QPointer<WindowHost> window = startChildSession(program, quint16(qEnvironmentVariableIntValue(kPort)), true, &why);
    ASSERT_TRUE(window) << why.toStdString();
    program.shutdown().install(&instance);
    ASSERT_TRUE(instance.listen([](const QString& message) { sayOnConsole(QStringLiteral("TAKEN ") + message); }));
    sayOnConsole(QStringLiteral("RUNNING ") + program.liveSession().fileName());

    const int status = QCoreApplication::exec();
    sayOnConsole(QStringLiteral("SAVED %1").arg(PersistKeys::historyListKey(program.defaults()).read().size()));
    sayOnConsole(QStringLiteral("ENDED %1").arg(status));
    delete window;
    harness.reset();
}

TEST(Audio_StartDuringQuit, AStartWhileTheRunningCopyQuitsASessionWaitsForItsEndAndComesUp)
{
    QTemporaryDir dir;
    const QStringList sentence
        = speak(dir.path(), { QStringLiteral("Good morning everybody, this sentence never gets an answer.") });
    ASSERT_EQ(sentence.size(), 1) << "espeak-ng missing?";
    NullSink microphone(QStringLiteral("px_e2e_start_during_quit_microphone"), true);
    ASSERT_TRUE(microphone.ok());
    // The service stops answering anything once the sentence starts.
    DevServerProcess server({ "--fixed-code", "2468", "--speech-fault", "stall@1+0" });
    ASSERT_TRUE(server.isListening()) << server.error().toStdString();
    QTemporaryDir home { TestEnv::socketFolderTemplate(QStringLiteral("start-during-quit")) };
    // Both copies in one desktop session: the same folders, the same
    // runtime folder for the one-copy channel.
    QProcessEnvironment env = ProgramFolders::environment(
        home.path(), QStringLiteral("start-during-quit-%1").arg(QCoreApplication::applicationPid()));
    env.insert("HOME", home.path());

    ConsoleProcess running;
    QProcessEnvironment runningEnv = env;
    runningEnv.insert(QString::fromLatin1(kPort), QString::number(server.port()));
    runningEnv.insert(QString::fromLatin1(kHome), home.path());
    running.start(QCoreApplication::applicationFilePath(),
        { "--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_StartDuringQuitChild.MicrophoneSession" },
        runningEnv);
    ASSERT_TRUE(running.waitForText("RUNNING ")) << running.out.toStdString();
    ASSERT_TRUE(play(sentence.first(), microphone.name()));
    ASSERT_TRUE(server.waitForLine(QRegularExpression("fault: the connection stops answering"), kWaitMs * 2))
        << server.lines().join('\n').toStdString();

    // The quit and a new start in the same moment; the new one reports its
    // window's first frame and content, then ends.
    ConsoleProcess next;
    QProcessEnvironment nextEnv = env;
    nextEnv.insert("QT_QPA_PLATFORM", "offscreen");
    nextEnv.insert("PX_STARTUP_REPORT", "1");
    ::kill(pid_t(running.pid()), SIGTERM);
    next.start(QStringLiteral(PX_BINARY_DIR "/corvel"), {}, nextEnv);
    // The new start waits while the running copy waits for the service.
    EXPECT_TRUE(next.waitForText("the running copy is ending")) << next.out.toStdString();
    EXPECT_TRUE(running.waitForText("waiting for the last answers")) << running.out.toStdString();
    ::kill(pid_t(running.pid()), SIGTERM);

    const bool runningEnded = running.finish();
    const bool nextCameUp = next.waitForText("startup first_frame_ms=");
    const bool nextEnded = next.finish();
    QFile log(TestEnv::outputDir() + QStringLiteral("/e2e-start-during-quit.log"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        log.write((running.out + "\n" + next.out + "\n" + server.lines().join(u'\n')).toUtf8() + '\n');
    EXPECT_TRUE(runningEnded) << running.out.toStdString();
    EXPECT_TRUE(running.out.contains("ENDED 0")) << running.out.toStdString();
    EXPECT_TRUE(running.out.contains("SAVED 1")) << running.out.toStdString();
    EXPECT_FALSE(running.out.contains("TAKEN ")) << "the copy that was quitting took the start's hand-over";
    EXPECT_TRUE(nextCameUp) << next.out.toStdString();
    EXPECT_TRUE(nextEnded) << next.out.toStdString();
    EXPECT_TRUE(next.out.contains("this one runs")) << next.out.toStdString();
}
