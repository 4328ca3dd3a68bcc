// A keyring that answers late, as on a machine whose cores are all busy: the
// real keyring daemon on a session bus of its own (PrivateKeyring), stopped
// with SIGSTOP for 15 s across a sign-in and across a start of the program.
// The program, wired as at its start against the development server, runs
// in a child process (this binary started again on a disabled test) that
// reports what it shows and does; the test reads the settings file the child
// writes. Nobody is signed out, the user's record stays, and the token never
// goes to the settings file while the keyring is there: it reaches the
// keyring once the daemon goes on, and a token an earlier version left in the
// file moves into the keyring then.

#include "DevServerProcess.h"
#include "LiveE2e.h"
#include "account/LoginMianView.h"
#include "account/LoginPwdView.h"
#include "account/LoginSecureFieldView.h"
#include "account/LoginVC.h"
#include "app/AppDelegate.h"
#include "home/HomeVC.h"
#include "kit/LoginTextFieldView.h"
#include "platform/core/Defaults.h"
#include "platform/core/SecretStore.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "program/ProgramWiring.h"
#include "records/PersistKeys.h"
#include "records/UserSession.h"
#include "support/Input.h"
#include "support/PrivateKeyring.h"
#include "support/ProgramFolders.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

using namespace LiveE2e;

namespace {
const char* const kPort = "PX_SLOW_KEYRING_PORT";
const char* const kHome = "PX_SLOW_KEYRING_HOME";
const char* const kStep = "PX_SLOW_KEYRING_STEP";
const char* const kAccount = "PX_SLOW_KEYRING_ACCOUNT";
// How long the keyring daemon is stopped: longer than the 10 s after which
// earlier versions gave up on it.
constexpr int kStoppedMs = 15000;

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The settings file of a child's folders, as JSON.
QJsonObject settingsIn(const QString& home)
{
    QFile file(QDir(home).filePath(QStringLiteral("config/corvel-test/defaults.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A seeded account of the development server ("name password").
const QString kDemo = QStringLiteral("demo demo1234");
const QString kTester = QStringLiteral("tester test1234");

// This binary again on the disabled child test, in the folders under `home`,
// against the server on `port` and the keyring's bus, signing in (when its
// step does) with `account`; its lines are read as they come.
class Child {
public:
    Child(const QString& step, const QString& home, quint16 port, const PrivateKeyring& keyring,
        const QString& account = kDemo)
    {
        QProcessEnvironment env = keyring.environment(QProcessEnvironment::systemEnvironment());
        env.insert(QString::fromLatin1(kStep), step);
        env.insert(QString::fromLatin1(kAccount), account);
        env.insert(QString::fromLatin1(kHome), home);
        env.insert(QString::fromLatin1(kPort), QString::number(port));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QCoreApplication::applicationFilePath(),
            { "--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_SlowKeyringChild.Program" });
    }
    ~Child()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Reads what came; true once a line at `from` or later starts with text.
    bool has(const QString& text, int from = 0)
    {
        read();
        for (int i = from; i < m_lines.size(); ++i) {
            if (m_lines[i].startsWith(text))
                return true;
        }
        return false;
    }
    bool waitFor(const QString& text, int from = 0)
    {
        return TestEnv::waitFor(
                   [&] { return has(text, from) || m_process.state() == QProcess::NotRunning; }, kWaitMs * 2)
            && has(text, from);
    }
    int lineCount()
    {
        read();
        return m_lines.size();
    }
    QString output()
    {
        read();
        return m_lines.join(u'\n');
    }
    // Ends it as the desktop does (SIGTERM); true when it ended with 0.
    bool end()
    {
        ::kill(pid_t(m_process.processId()), SIGTERM);
        // A guard against a hang only.
        const bool ended = m_process.waitForFinished(kWaitMs * 2);
        read();
        return ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

private:
    void read()
    {
        m_pending += m_process.readAll();
        for (qsizetype at = m_pending.indexOf('\n'); at >= 0; at = m_pending.indexOf('\n')) {
            m_lines << QString::fromUtf8(m_pending.left(at));
            m_pending.remove(0, at + 1);
        }
    }

    QProcess m_process;
    QByteArray m_pending;
    QStringList m_lines;
};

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

// The child: the program as at its start, with the desktop keyring; with the
// step "sign-in" it signs the account in on the sign-in screen, with
// "sign-in-to-file" it then keeps the token in the settings file as an
// earlier version did for a keyring it took for missing, with "start" it
// only starts. It reports what it shows, the token, the keyring's quiet
// moments and any sign-out, until it is ended.
TEST(DISABLED_SlowKeyringChild, Program)
{
    ASSERT_TRUE(qEnvironmentVariableIsSet(kPort));
    ProgramFolders::pointThisProcessAt(qEnvironmentVariable(kHome));
    const QString step = qEnvironmentVariable(kStep);
    auto harness = std::make_unique<ProgramHarness>(true);
    Program& program = harness->program();
    program.secretStore().setBackend(SecretStore::makeKeychainBackend());
    aimAtPort(program.endpoints(), quint16(qEnvironmentVariableIntValue(kPort)));
    ProgramWiring::installShutdownHandling(program);
    UserSession& users = program.userSession();
    QObject::connect(&users, &UserSession::signedOut, &users,
        [](SignOutReason reason) { say(QStringLiteral("SIGNED OUT ") + signOutReasonName(reason)); });
    QObject::connect(&program.secretStore(), &SecretStore::slow, &users, [] { say(QStringLiteral("KEYRING SLOW")); });

    // What the main window shows, the token once known, each time the
    // keyring has answered every call it was given.
    QTimer watch;
    QString shown;
    bool tokenTold = false;
    bool keyringBusy = false;
    int quiet = 0;
    QObject::connect(&watch, &QTimer::timeout, &users, [&] {
        WindowHost* window = program.appDelegate().window();
        ViewController* content = window ? window->contentController() : nullptr;
        const QString now = qobject_cast<HomeVC*>(content) ? QStringLiteral("home")
            : qobject_cast<LoginVC*>(content)              ? QStringLiteral("sign-in")
                                                           : QStringLiteral("other");
        if (now != shown)
            say(QStringLiteral("SCREEN ") + (shown = now));
        if (!tokenTold && users.token()) {
            tokenTold = true;
            say(QStringLiteral("TOKEN KNOWN"));
        }
        if (program.secretStore().busy())
            keyringBusy = true;
        else if (keyringBusy) {
            keyringBusy = false;
            say(QStringLiteral("KEYRING QUIET %1").arg(++quiet));
        }
    });
    watch.start(20);

    program.defaults().setString(PersistKeys::toDayTime, AppDelegate::todayText());
    program.appDelegate().startApplication();
    if (step.startsWith(QStringLiteral("sign-in"))) {
        auto login = [&] { return qobject_cast<LoginVC*>(program.appDelegate().window()->contentController()); };
        ASSERT_TRUE(TestEnv::waitFor([&] { return login() != nullptr; }, kWaitMs));
        LoginPwdView* form = login()->mianView()->pwdView();
        const QStringList account = qEnvironmentVariable(kAccount).split(u' ');
        ASSERT_EQ(account.size(), 2);
        form->phoneText()->setText(account[0]);
        form->pwdText()->setText(account[1]);
        form->codeText()->setText(QStringLiteral("2468"));
        TestInput::click(form->loginBtn());
        ASSERT_TRUE(TestEnv::waitFor([&] { return users.isSignedIn(); }, kWaitMs));
        say(QStringLiteral("SIGNED IN"));
    }
    if (step == QStringLiteral("sign-in-to-file")) {
        ASSERT_TRUE(TestEnv::waitFor([&] { return !program.secretStore().busy(); }, kWaitMs));
        program.defaults().setString(PersistKeys::loginToken, *users.token());
        program.secretStore().remove(PersistKeys::loginToken);
        ASSERT_TRUE(TestEnv::waitFor([&] { return !program.secretStore().busy(); }, kWaitMs));
        say(QStringLiteral("TOKEN IN THE FILE"));
    }
    const int status = QCoreApplication::exec();
    watch.stop();
    say(QStringLiteral("ENDED %1").arg(status));
    harness.reset();
}

// A sign-in while the keyring daemon is stopped: home at once, the token in
// use, nothing in the settings file; once the daemon goes on the keyring
// keeps the token, and the next start finds it there.
TEST_F(SlowKeyring, ASignInWhileTheKeyringIsStoppedKeepsTheTokenOutOfTheSettingsFile)
{
    QTemporaryDir home;
    std::unique_ptr<Child> child;
    bool tokenInFile = false;
    bool keyringAnswered = false;
    stopTheKeyringsAround(
        [&] {
            child = std::make_unique<Child>("sign-in", home.path(), server.port(), keyring);
            ASSERT_TRUE(child->waitFor("SCREEN home")) << child->output().toStdString();
            ASSERT_TRUE(child->has("TOKEN KNOWN")) << child->output().toStdString();
        },
        [&] {
            tokenInFile = tokenInFile || settingsIn(home.path()).contains(PersistKeys::loginToken);
            keyringAnswered = keyringAnswered || child->has("KEYRING QUIET");
        });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(tokenInFile) << "the token went to the settings file while the keyring was stopped";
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
    keepLog(*fromKeyring, "start, token in the keyring");
    keepLog(*fromFile, "start, token in the file");

    // The moved token is the keyring's now: a start without it in the file
    // finds it there.
    Child again("start", inFile.path(), server.port(), otherKeyring, kTester);
    ASSERT_TRUE(again.waitFor("TOKEN KNOWN")) << again.output().toStdString();
    EXPECT_FALSE(again.has("SIGNED OUT")) << again.output().toStdString();
    EXPECT_TRUE(again.end()) << again.output().toStdString();
}
