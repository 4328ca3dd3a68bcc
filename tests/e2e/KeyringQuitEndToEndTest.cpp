// The sign-in against a desktop keyring that does not answer, with the built
// program itself: the real keyring daemon on a session bus of its own
// (PrivateKeyring), stopped (SIGSTOP) and continued (SIGCONT) by the test,
// and the development server on the port the program's build aims at. The
// sign-ins are made by the program's wiring in a child process
// (KeyringChild), in the folders the built program, started next in the
// same home, reads; what the program does is read from its console, the
// server's request lines, its settings file and the keyring itself. Any
// other copy of the built program talks to that port as well, so these
// tests run alone (BuildAddress_).
//
// A keyring that has not answered is a slow keyring, not a missing one: a
// start while the daemon is stopped longer than the bus waits for an answer
// keeps the user signed in and gets the token once the daemon goes on. A
// quit (SIGTERM, or SIGKILL) after a sign-in the stopped keyring has not
// taken loses no sign-in: the next start uses that token (not an earlier
// sign-in's that the keyring still holds), signs in without the sign-in
// screen, and moves the token into the keyring, after which no copy stays in
// the settings file.

#include "DevServerProcess.h"
#include "KeyringChild.h"
#include "LiveE2e.h"
#include "records/PersistKeys.h"
#include "support/PrivateKeyring.h"
#include "support/ProgramFolders.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

using namespace LiveE2e;

namespace {
// The development server's port the program's build aims at.
const QString kProgramPort = QStringLiteral("8765");

QJsonObject settingsIn(const QString& home)
{
    return KeyringChild::settingsIn(home, true);
}

// The sign-in token the keyring holds ("" when none or no answer).
QString keyringToken(const PrivateKeyring& keyring)
{
    QProcess lookup;
    lookup.setProcessEnvironment(keyring.environment(QProcessEnvironment::systemEnvironment()));
    lookup.start(QStringLiteral("secret-tool"),
        { "lookup", "user", PersistKeys::loginToken, "server", "corvel", "type", "plaintext" });
    // A guard against a hang only.
    if (!lookup.waitForFinished(kWaitMs)) {
        lookup.kill();
        lookup.waitForFinished(5000);
        return QString();
    }
    return QString::fromUtf8(lookup.readAllStandardOutput()).trimmed();
}

class BuildAddress_KeyringQuit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyring.isRunning()) << keyring.error().toStdString();
        ASSERT_TRUE(server.isListening())
            << "is something else on 127.0.0.1:" << kProgramPort.toStdString() << "? " << server.error().toStdString();
    }
    void TearDown() override
    {
        keyring.resume();
        const QString test = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QFile log(TestEnv::outputDir() + QStringLiteral("/e2e-keyring-quit-") + test + QStringLiteral(".log"));
        if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
            log.write(consoles.toUtf8() + "\n" + server.lines().join(u'\n').toUtf8() + '\n');
    }
    void keep(const QString& name, const QString& console) { consoles += "== " + name + "\n" + console + "\n"; }

    // The built program in the folders under home, on the keyring's bus.
    void startProgram(ConsoleProcess& program, const QString& home)
    {
        QProcessEnvironment env = keyring.environment(ProgramFolders::environment(
            home, QStringLiteral("keyring-quit-%1").arg(QCoreApplication::applicationPid())));
        env.insert("HOME", home);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.start(QStringLiteral(PX_BINARY_DIR "/corvel"), {}, env);
    }
    // The server's request lines from `from` on that match.
    QStringList requests(int from, const QString& pattern)
    {
        const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
        return server.lines().mid(from).filter(re);
    }
    static QString userInfoAnswered()
    {
        return QStringLiteral("GET /api/Member/getuserinfo \\[Bearer \\*\\*\\*\\] -> 200 ok");
    }

    PrivateKeyring keyring;
    DevServerProcess server { QStringList { "--fixed-code", "2468", "--port", kProgramPort } };
    QString consoles;
};
}

// The user signed in earlier; the keyring daemon is stopped when the program
// starts, and stays stopped until the bus has given up on the program's read
// of the token (after 50 s: a process's first call opens its session first)
// and the program has asked again. Meanwhile home shows, nobody is signed
// out and the calls that need the token wait; once the daemon goes on, the
// token comes and the calls go out with it.
TEST_F(BuildAddress_KeyringQuit, AStartWhileTheKeyringDoesNotAnswerPastTheBusTimeKeepsTheUserSignedIn)
{
    QTemporaryDir home { TestEnv::socketFolderTemplate(QStringLiteral("keyring-start")) };
    {
        KeyringChild first("sign-in", home.path(), server.port(), keyring, KeyringChild::demoAccount(), true);
        ASSERT_TRUE(first.waitFor("KEYRING QUIET")) << first.output().toStdString();
        ASSERT_TRUE(first.end()) << first.output().toStdString();
        keep("sign-in", first.output());
    }
    ASSERT_FALSE(settingsIn(home.path()).contains(PersistKeys::loginToken)) << "the token is the keyring's alone";
    ASSERT_FALSE(keyringToken(keyring).isEmpty());

    ASSERT_TRUE(keyring.stop());
    const int from = server.lineCount();
    ConsoleProcess program;
    startProgram(program, home.path());
    // The bus gives up after 50 s: the read is asked again (or, where a
    // keyring that has not answered counts as missing, the user is signed
    // out). A guard against a hang only.
    TestEnv::waitFor(
        [&] {
            program.process.waitForReadyRead(10);
            program.out += QString::fromUtf8(program.process.readAll());
            return program.out.contains(QStringLiteral("keyring did not answer a read"))
                || program.out.contains(QStringLiteral("sign-out")) || program.process.state() == QProcess::NotRunning;
        },
        240000);
    const QString whileStopped = program.out;
    keep("start while stopped", whileStopped);
    const bool askedAgain = whileStopped.contains(QStringLiteral("keyring did not answer a read"));
    const QStringList userInfoWhileStopped = requests(from, QStringLiteral("/api/Member/getuserinfo"));
    const QStringList signInScreen = requests(from, QStringLiteral("/api/Member/GetNewCode"));
    ASSERT_TRUE(keyring.resume());
    ASSERT_TRUE(askedAgain) << whileStopped.toStdString();
    EXPECT_FALSE(whileStopped.contains(QStringLiteral("sign-out"))) << whileStopped.toStdString();
    EXPECT_FALSE(whileStopped.contains(QStringLiteral("no stored token"))) << whileStopped.toStdString();
    EXPECT_FALSE(whileStopped.contains(QStringLiteral("keyring refused"))) << whileStopped.toStdString();
    EXPECT_TRUE(userInfoWhileStopped.isEmpty())
        << "sent without its token: " << userInfoWhileStopped.join('\n').toStdString();
    EXPECT_TRUE(signInScreen.isEmpty()) << "the sign-in screen showed";

    // The daemon goes on: the read asked again is answered with the token.
    EXPECT_TRUE(server.waitForLine(
        QRegularExpression(userInfoAnswered(), QRegularExpression::CaseInsensitiveOption), kWaitMs * 2, from))
        << program.out.toStdString();
    ::kill(pid_t(program.pid()), SIGTERM);
    EXPECT_TRUE(program.finish()) << program.out.toStdString();
    keep("start, once the keyring went on", program.out.mid(whileStopped.size()));
    EXPECT_FALSE(program.out.contains(QStringLiteral("sign-out"))) << program.out.toStdString();
    EXPECT_TRUE(requests(from, QStringLiteral("/api/Member/GetNewCode")).isEmpty()) << "the sign-in screen showed";
    EXPECT_TRUE(settingsIn(home.path()).contains(PersistKeys::userInfo));
}

// Signed in while the keyring ran (its token went to the keyring), the user
// signs out and in again with 自动登录 ticked while the keyring daemon is
// stopped, and the program ends as soon as home shows: by SIGTERM (the quit
// waits for nothing of the keyring's) or SIGKILL. The keyring, continued,
// still holds the first sign-in's token, which the server now refuses
// ("您的账号已在其他设备登录"). The built program started next uses the
// second sign-in's token, kept in the settings file: it signs in without the
// sign-in screen, nobody is signed out, and the token moves into the keyring
// and leaves the file.
TEST_F(BuildAddress_KeyringQuit, AQuitBeforeTheKeyringTookTheSignInLosesNothing)
{
    for (const int quit : { SIGTERM, SIGKILL }) {
        const QString name = quit == SIGTERM ? QStringLiteral("SIGTERM") : QStringLiteral("SIGKILL");
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir home { TestEnv::socketFolderTemplate(QStringLiteral("keyring-quit")) };
        KeyringChild child("sign-in-twice", home.path(), server.port(), keyring, KeyringChild::demoAccount(), true);
        ASSERT_TRUE(child.waitFor("FIRST SIGN-IN KEPT")) << child.output().toStdString();
        const QString first = keyringToken(keyring);
        ASSERT_FALSE(first.isEmpty());
        ASSERT_TRUE(keyring.stop());
        QFile(child.goFile()).open(QIODevice::WriteOnly);
        ASSERT_TRUE(child.waitFor("SIGNED IN AGAIN")) << child.output().toStdString();
        // Home again, after the sign-in screen.
        const int signInScreen = child.indexOf("SCREEN sign-in", child.indexOf("FIRST SIGN-IN KEPT"));
        ASSERT_GE(signInScreen, 0) << child.output().toStdString();
        ASSERT_TRUE(child.waitFor("SCREEN home", signInScreen)) << child.output().toStdString();
        const QString second = settingsIn(home.path()).value(PersistKeys::loginToken).toString();
        ASSERT_FALSE(second.isEmpty()) << "the settings file does not keep the sign-in the keyring has not taken";
        ASSERT_NE(second, first);
        if (quit == SIGTERM) {
            EXPECT_TRUE(child.end()) << "the quit waited on the stopped keyring: " << child.output().toStdString();
            const int waited = child.windowThreadWaitedMs();
            EXPECT_GE(waited, 0) << child.output().toStdString();
            EXPECT_LT(waited, KeyringChild::kLongestWindowWaitMs) << "the window's thread waited";
        } else {
            ASSERT_TRUE(child.kill());
        }
        keep(name + ": sign-in twice", child.output());
        EXPECT_FALSE(child.has("KEYRING QUIET", child.indexOf("SIGNED IN AGAIN")))
            << "the keyring was not stopped: " << child.output().toStdString();
        EXPECT_EQ(settingsIn(home.path()).value(PersistKeys::loginToken).toString(), second);
        EXPECT_EQ(settingsIn(home.path()).value(PersistKeys::loginUser).toString(), QStringLiteral("demo"));
        ASSERT_TRUE(keyring.resume());
        EXPECT_EQ(keyringToken(keyring), first) << "the removal of the first sign-in's token reached the keyring";

        const int from = server.lineCount();
        ConsoleProcess program;
        startProgram(program, home.path());
        EXPECT_TRUE(
            program.waitForText(QStringLiteral("session: the token moved from the settings file to the keyring")))
            << program.out.toStdString();
        EXPECT_TRUE(server.waitForLine(
            QRegularExpression(userInfoAnswered(), QRegularExpression::CaseInsensitiveOption), kWaitMs * 2, from))
            << program.out.toStdString();
        ::kill(pid_t(program.pid()), SIGTERM);
        EXPECT_TRUE(program.finish()) << program.out.toStdString();
        keep(name + ": next start", program.out);
        EXPECT_FALSE(program.out.contains(QStringLiteral("sign-out"))) << program.out.toStdString();
        EXPECT_TRUE(requests(from, QStringLiteral("其他设备")).isEmpty()) << "the first sign-in's token was sent";
        EXPECT_TRUE(requests(from, QStringLiteral("/api/Member/GetNewCode")).isEmpty()) << "the sign-in screen showed";
        EXPECT_EQ(keyringToken(keyring), second);
        const QJsonObject settings = settingsIn(home.path());
        EXPECT_FALSE(settings.contains(PersistKeys::loginToken)) << "a copy stayed in the settings file";
        EXPECT_TRUE(settings.contains(PersistKeys::userInfo));
        EXPECT_FALSE(settings.contains(PersistKeys::loginPwd));
    }
}
