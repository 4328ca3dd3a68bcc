// The program itself, signed in, on an X server with a window manager: the
// key command a desktop binds ("corvel --snip"), handed to the running copy
// by a second start, opens the snip at once, every time, with no snip by
// the hot key before it.
#include "support/ProgramFolders.h"
#include "support/TestEnv.h"
#include "support/WindowManager.h"
#include "support/XRootWatch.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray signedInSettings()
{
    const QJsonObject user { { "account", "snipper" }, { "agoraId", "" }, { "mobile", "" }, { "myStudentCode", "" },
        { "nickName", "snipper" }, { "parentStudentCode", "" }, { "avatarAddress", "" }, { "userId", "1" },
        { "hasPassword", true } };
    return QJsonDocument(QJsonObject { { "toDayTime", QDate::currentDate().toString("yyyy-MM-dd") },
                             { "login_token", "snip-command-token" }, { "userInfo", user } })
        .toJson();
}

// Runs "corvel <argument>" in the program's environment; its exit code, or
// -1 when it did not end.
int runCommand(const QProcessEnvironment& env, const QString& argument, QString* output)
{
    QProcess command;
    command.setProcessEnvironment(env);
    command.setProcessChannelMode(QProcess::MergedChannels);
    command.start(QStringLiteral(PX_BINARY_DIR "/corvel"), { argument });
    const bool ended = command.waitForFinished(60000);
    *output += QString::fromUtf8(command.readAll());
    if (!ended) {
        command.kill();
        command.waitForFinished(5000);
        return -1;
    }
    return command.exitStatus() == QProcess::NormalExit ? command.exitCode() : -1;
}

}

TEST(SnipCommand, X11Wm_EachSnipCommandHandedToTheRunningCopyOpensTheSnip)
{
    ASSERT_TRUE(WindowManager::waitUntilRunning()) << WindowManager::missingReason().toStdString();
    XRootWatch watch;
    ASSERT_TRUE(watch.ok());
    QTemporaryDir home(TestEnv::socketFolderTemplate(QStringLiteral("snip-command")));
    ASSERT_TRUE(ProgramFolders::writeSettings(home.path(), signedInSettings()));
    QProcessEnvironment env
        = ProgramFolders::environment(home.path(), QString("snip-command-%1").arg(QCoreApplication::applicationPid()));
    env.insert("QT_QPA_PLATFORM", "xcb");
    // Nothing of the program is under the pointer.
    QProcess::execute("xdotool", { "mousemove", "3", "3" });

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(PX_BINARY_DIR "/corvel"), {});
    ASSERT_TRUE(program.waitForStarted(30000));
    const QString socket = home.filePath("run/corvel.instance");
    ASSERT_TRUE(TestEnv::waitFor([&] { return QFile::exists(socket); }, 60000))
        << QString::fromUtf8(program.readAll()).toStdString();

    QString output;
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_EQ(runCommand(env, "--snip", &output), 0) << output.toStdString();
        const unsigned long panel = watch.waitForScreenCoverMap(30000);
        if (!panel) {
            program.kill();
            program.waitForFinished(5000);
        }
        // A server at the build's address that refuses the made-up token
        // signs the program out ("forced sign-out" in its output).
        ASSERT_NE(panel, 0ul) << "no snip panel mapped\n" << QString::fromUtf8(program.readAll()).toStdString();
        // Esc ends the snip as a user ends it.
        QProcess::execute("xdotool", { "key", "Escape" });
        ASSERT_TRUE(watch.waitForUnmap(panel, 30000));
    }
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(60000));
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(5000);
    }
}
