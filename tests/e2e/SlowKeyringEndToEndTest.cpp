// A keyring that answers late, as on a machine whose cores are all busy: the
// real keyring daemon on a session bus of its own (PrivateKeyring), stopped
// with SIGSTOP for 15 s across a sign-in and across a start of the program.
// The program, wired as at its start against the development server, runs
// in a child process (KeyringChild) that reports what it shows and does; the
// test reads the settings file the child writes. Nobody is signed out, the
// user's record stays, and the settings file keeps a token only until the
// keyring has it: a sign-in's token reaches the keyring once the daemon goes
// on and leaves the file then, and so does a token an earlier version left in
// the file.

#include "DevServerProcess.h"
#include "KeyringChild.h"
#include "LiveE2e.h"
#include "records/PersistKeys.h"
#include "support/PrivateKeyring.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace LiveE2e;

namespace {
// How long the keyring daemon is stopped: longer than the 10 s after which
// earlier versions gave up on it.
constexpr int kStoppedMs = 15000;

using Child = KeyringChild;
const QString kDemo = KeyringChild::demoAccount();
const QString kTester = KeyringChild::testerAccount();

QJsonObject settingsIn(const QString& home)
{
    return KeyringChild::settingsIn(home);
}

class SlowKeyring : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyring.isRunning()) << keyring.error().toStdString();
        ASSERT_TRUE(otherKeyring.isRunning()) << otherKeyring.error().toStdString();
        ASSERT_TRUE(server.isListening()) << server.error().toStdString();
    }
    void TearDown() override
    {
        keyring.resume();
        otherKeyring.resume();
        const QString test = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QFile log(TestEnv::outputDir() + QStringLiteral("/e2e-slow-keyring-") + test + QStringLiteral(".log"));
        if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
            log.write(childLog.toUtf8() + "\n" + server.lines().join(u'\n').toUtf8() + '\n');
    }
    // Stops the keyring daemons, runs `begin` (the steps that are to meet the
    // stopped keyring), keeps them stopped kStoppedMs longer with check
    // running all along (the children keep running meanwhile), then lets
    // them go on.
    void stopTheKeyringsAround(
        const std::function<void()>& begin, const std::function<void()>& check = [] {})
    {
        ASSERT_TRUE(keyring.stop());
        ASSERT_TRUE(otherKeyring.stop());
        begin();
        QElapsedTimer stopped;
        stopped.start();
        // A wait for the fault's own length, not for a step of the test.
        TestEnv::waitFor(
            [&] {
                check();
                return stopped.elapsed() >= kStoppedMs;
            },
            kStoppedMs * 4);
        check();
        ASSERT_TRUE(keyring.resume());
        ASSERT_TRUE(otherKeyring.resume());
    }
    void keepLog(Child& child, const QString& name) { childLog += "== " + name + "\n" + child.output() + "\n"; }

    // The keyring of the desktop, and of another desktop user's.
    PrivateKeyring keyring;
    PrivateKeyring otherKeyring;
    DevServerProcess server { QStringList { "--fixed-code", "2468" } };
    QString childLog;
};
}

// A sign-in while the keyring daemon is stopped: home at once, the token in
// use, and kept in the settings file (a quit now loses no sign-in); once the
// daemon goes on the keyring keeps the token, it leaves the file, and the
// next start finds it in the keyring.
TEST_F(SlowKeyring, ASignInWhileTheKeyringIsStoppedKeepsTheTokenInTheSettingsFileUntilTheKeyringHasIt)
{
    QTemporaryDir home;
    std::unique_ptr<Child> child;
    bool tokenLeftTheFile = false;
    bool keyringAnswered = false;
    stopTheKeyringsAround(
        [&] {
            child = std::make_unique<Child>("sign-in", home.path(), server.port(), keyring);
            ASSERT_TRUE(child->waitFor("SCREEN home")) << child->output().toStdString();
            ASSERT_TRUE(child->has("TOKEN KNOWN")) << child->output().toStdString();
            ASSERT_TRUE(settingsIn(home.path()).contains(PersistKeys::loginToken));
        },
        [&] {
            tokenLeftTheFile = tokenLeftTheFile || !settingsIn(home.path()).contains(PersistKeys::loginToken);
            keyringAnswered = keyringAnswered || child->has("KEYRING QUIET");
        });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(tokenLeftTheFile) << "the token left the settings file before the keyring had it";
    EXPECT_FALSE(keyringAnswered) << "the keyring was not stopped: " << child->output().toStdString();
    EXPECT_FALSE(child->has("SIGNED OUT")) << child->output().toStdString();
    EXPECT_TRUE(settingsIn(home.path()).contains(PersistKeys::userInfo));

    // The daemon goes on: every call it was given is answered.
    ASSERT_TRUE(child->waitFor("KEYRING QUIET")) << child->output().toStdString();
    EXPECT_FALSE(settingsIn(home.path()).contains(PersistKeys::loginToken));
    EXPECT_TRUE(child->end()) << child->output().toStdString();
    keepLog(*child, "sign-in");

    // The next start takes the token from the keyring.
    Child next("start", home.path(), server.port(), keyring);
    ASSERT_TRUE(next.waitFor("TOKEN KNOWN")) << next.output().toStdString();
    EXPECT_TRUE(next.has("SCREEN home")) << next.output().toStdString();
    EXPECT_FALSE(next.has("SIGNED OUT")) << next.output().toStdString();
    EXPECT_TRUE(next.end()) << next.output().toStdString();
    keepLog(next, "next start");
}

// Starts while the keyring daemon is stopped, of a user whose token is in
// the keyring and of one whose token an earlier version left in the settings
// file: both show home with the user kept; the first gets its token once the
// daemon goes on, the second uses its token at once and it leaves the file
// once the keyring has it.
TEST_F(SlowKeyring, AStartWhileTheKeyringIsStoppedKeepsTheUserSignedIn)
{
    QTemporaryDir inKeyring;
    QTemporaryDir inFile;
    {
        Child first("sign-in", inKeyring.path(), server.port(), keyring);
        Child second("sign-in-to-file", inFile.path(), server.port(), otherKeyring, kTester);
        ASSERT_TRUE(first.waitFor("SIGNED IN")) << first.output().toStdString();
        ASSERT_TRUE(first.waitFor("KEYRING QUIET")) << first.output().toStdString();
        ASSERT_TRUE(second.waitFor("TOKEN IN THE FILE")) << second.output().toStdString();
        ASSERT_TRUE(first.end()) << first.output().toStdString();
        ASSERT_TRUE(second.end()) << second.output().toStdString();
    }
    ASSERT_TRUE(settingsIn(inFile.path()).contains(PersistKeys::loginToken));
    ASSERT_FALSE(settingsIn(inKeyring.path()).contains(PersistKeys::loginToken));

    std::unique_ptr<Child> fromKeyring;
    std::unique_ptr<Child> fromFile;
    stopTheKeyringsAround([&] {
        fromKeyring = std::make_unique<Child>("start", inKeyring.path(), server.port(), keyring);
        fromFile = std::make_unique<Child>("start", inFile.path(), server.port(), otherKeyring, kTester);
        ASSERT_TRUE(fromKeyring->waitFor("SCREEN home")) << fromKeyring->output().toStdString();
        ASSERT_TRUE(fromFile->waitFor("TOKEN KNOWN")) << fromFile->output().toStdString();
        EXPECT_TRUE(fromFile->has("SCREEN home")) << fromFile->output().toStdString();
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(fromKeyring->has("TOKEN KNOWN"))
        << "the keyring was not stopped: " << fromKeyring->output().toStdString();
    for (const QString& home : { inKeyring.path(), inFile.path() })
        EXPECT_TRUE(settingsIn(home).contains(PersistKeys::userInfo)) << home.toStdString();
    EXPECT_TRUE(settingsIn(inFile.path()).contains(PersistKeys::loginToken)) << "it left before the keyring had it";

    ASSERT_TRUE(fromKeyring->waitFor("TOKEN KNOWN")) << fromKeyring->output().toStdString();
    EXPECT_TRUE(
        TestEnv::waitFor([&] { return !settingsIn(inFile.path()).contains(PersistKeys::loginToken); }, kWaitMs));
    ASSERT_TRUE(fromKeyring->waitFor("KEYRING QUIET")) << fromKeyring->output().toStdString();
    ASSERT_TRUE(fromFile->waitFor("KEYRING QUIET")) << fromFile->output().toStdString();
    for (Child* child : { fromKeyring.get(), fromFile.get() }) {
        EXPECT_FALSE(child->has("SIGNED OUT")) << child->output().toStdString();
        EXPECT_TRUE(child->has("SCREEN home")) << child->output().toStdString();
        EXPECT_FALSE(child->has("SCREEN sign-in")) << child->output().toStdString();
    }
    for (const QString& home : { inKeyring.path(), inFile.path() })
        EXPECT_TRUE(settingsIn(home).contains(PersistKeys::userInfo)) << home.toStdString();
    EXPECT_TRUE(fromKeyring->end()) << fromKeyring->output().toStdString();
    EXPECT_TRUE(fromFile->end()) << fromFile->output().toStdString();
    for (Child* child : { fromKeyring.get(), fromFile.get() }) {
        const int waited = child->windowThreadWaitedMs();
        EXPECT_GE(waited, 0) << child->output().toStdString();
        EXPECT_LT(waited, KeyringChild::kLongestWindowWaitMs) << "the window's thread waited";
    }
    keepLog(*fromKeyring, "start, token in the keyring");
    keepLog(*fromFile, "start, token in the file");

    // The moved token is the keyring's now: a start without it in the file
    // finds it there.
    Child again("start", inFile.path(), server.port(), otherKeyring, kTester);
    ASSERT_TRUE(again.waitFor("TOKEN KNOWN")) << again.output().toStdString();
    EXPECT_FALSE(again.has("SIGNED OUT")) << again.output().toStdString();
    EXPECT_TRUE(again.end()) << again.output().toStdString();
}
