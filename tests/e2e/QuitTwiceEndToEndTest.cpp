// A quit asked for twice during a live session whose speech service has gone
// silent: the program, wired as at its start against the development server
// and the test sound server, runs in a child process (this binary started
// again on a disabled test); the second SIGTERM comes while the quit waits
// for the service's last answers. The process still ends with 0, the session
// saved and the sound server's defaults the user's again.

#include "DevServerProcess.h"
#include "LiveE2e.h"
#include "app/PXGlobalOptionManager.h"
#include "kit/LoadingView.h"
#include "live/PXTranslatePagerVC.h"
#include "live/TranslateOptionView.h"
#include "platform/core/Endpoints.h"
#include "platform/ui/WindowHost.h"
#include "program/LiveWiring.h"
#include "program/ProgramWiring.h"
#include "records/PersistKeys.h"
#include "records/UserKeys.h"
#include "speech/audio/RecordingTool.h"
#include "speech/session/LiveSession.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

using namespace LiveE2e;

namespace {
const char* const kPort = "PX_QUIT_SERVER_PORT";
}

// The child: the demo user signed in, the quit handling of the program, and
// a session on the computer's own sound in the interpreting window, until
// the program ends; then what it saved.
TEST(DISABLED_QuitTwiceChild, SystemSoundSession)
{
    ASSERT_TRUE(qEnvironmentVariableIsSet(kPort));
    TestEnv::wipeDefaults();
    auto harness = std::make_unique<ProgramHarness>(true);
    Program& program = harness->program();
    QString why;
    QPointer<WindowHost> window = startChildSession(program, quint16(qEnvironmentVariableIntValue(kPort)), false, &why);
    ASSERT_TRUE(window) << why.toStdString();
    sayOnConsole(QStringLiteral("RUNNING"));

    const int status = QCoreApplication::exec();
    const QList<PXHistoryListModel> saved = PersistKeys::historyListKey(program.defaults()).read();
    sayOnConsole(QStringLiteral("SAVED %1").arg(saved.size()));
    sayOnConsole(QStringLiteral("ENDED %1").arg(status));
    for (const PXHistoryListModel& record : saved)
        QFile::remove(QDir(RecordingTool::documentsPath()).filePath(record.recordingFileName()));
    delete window;
    harness.reset();
}

// SIGTERM while the service has stopped answering in the middle of a
// sentence, and a second one while the quit waits for its last answers.
TEST(Audio_QuitTwice, ASecondSigtermStillSavesTheSessionAndPutsTheRoutingBack)
{
    const QString sinkBefore = pactl({ "get-default-sink" });
    const QString sourceBefore = pactl({ "get-default-source" });
    ASSERT_FALSE(sinkBefore.isEmpty());
    ASSERT_FALSE(sourceBefore.isEmpty());
    QTemporaryDir dir;
    const QStringList sentence
        = speak(dir.path(), { QStringLiteral("Good morning everybody, this sentence never gets an answer.") });
    ASSERT_EQ(sentence.size(), 1) << "espeak-ng missing?";
    // The service stops answering anything once the first sentence starts.
    DevServerProcess server({ "--fixed-code", "2468", "--speech-fault", "stall@1+0" });
    ASSERT_TRUE(server.isListening()) << server.error().toStdString();

    QProcess child;
    QString out;
    auto waitForLine = [&](const QString& text) {
        return TestEnv::waitFor(
                   [&] {
                       child.waitForReadyRead(10);
                       out += QString::fromUtf8(child.readAll());
                       return out.contains(text) || child.state() == QProcess::NotRunning;
                   },
                   kWaitMs * 2)
            && out.contains(text);
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kPort), QString::number(server.port()));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { "--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_QuitTwiceChild.SystemSoundSession" });
    ASSERT_TRUE(waitForLine("RUNNING")) << out.toStdString();

    ASSERT_TRUE(play(sentence.first(), QStringLiteral("CorvelOutput")));
    ASSERT_TRUE(server.waitForLine(QRegularExpression("fault: the connection stops answering"), kWaitMs * 2))
        << server.lines().join('\n').toStdString();
    const pid_t pid = pid_t(child.processId());
    ::kill(pid, SIGTERM);
    ASSERT_TRUE(waitForLine("waiting for the last answers")) << out.toStdString();
    ::kill(pid, SIGTERM);
    // A guard against a hang only.
    const bool ended = child.waitForFinished(kWaitMs * 2);
    out += QString::fromUtf8(child.readAll());
    if (!ended) {
        child.kill();
        child.waitForFinished(5000);
    }
    QFile log(TestEnv::outputDir() + QStringLiteral("/e2e-quit-twice.log"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        log.write(out.toUtf8() + "\n" + server.lines().join(u'\n').toUtf8() + '\n');
    const bool routingBack = TestEnv::waitFor(
        [&] { return pactl({ "get-default-sink" }) == sinkBefore && pactl({ "get-default-source" }) == sourceBefore; },
        kWaitMs);
    if (!routingBack) {
        // Left as the user had it for the tests that follow.
        pactl({ "set-default-sink", sinkBefore });
        pactl({ "set-default-source", sourceBefore });
    }
    ASSERT_TRUE(ended) << out.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("ENDED 0")) << out.toStdString();
    EXPECT_TRUE(out.contains("SAVED 1")) << out.toStdString();
    EXPECT_TRUE(routingBack) << "the defaults stayed on the program's devices";
}
