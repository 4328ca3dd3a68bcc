/*
 * Runs the program in a second copy of this test binary and lets a test follow it by the lines it
 * prints. The constructor hands over step, account, home and port in environment variables and
 * starts the binary on one disabled test, whose body builds the program, does the step and reports
 * through say(). In the parent, read() cuts the output into m_lines, which the searching and
 * waiting methods share. Lines are only ever appended, so an index stays good for later calls. The
 * child's closing lines come after its event loop has ended, so they are read after end().
 */
#include "KeyringChild.h"

#include "LiveE2e.h"
#include "account/LoginMianView.h"
#include "account/LoginPwdView.h"
#include "account/LoginSecureFieldView.h"
#include "account/LoginSelectButtonView.h"
#include "account/LoginVC.h"
#include "app/AppDelegate.h"
#include "home/HomeLeftView.h"
#include "home/HomeTip1View.h"
#include "home/HomeVC.h"
#include "kit/CustomButton.h"
#include "kit/HomeLeftCustomView.h"
#include "kit/ImageView.h"
#include "kit/LoginTextFieldView.h"
#include "platform/core/AppInfo.h"
#include "platform/core/Defaults.h"
#include "platform/core/SecretStore.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "program/ProgramWiring.h"
#include "records/PersistKeys.h"
#include "records/UserSession.h"
#include "support/GuiStallProbe.h"
#include "support/Input.h"
#include "support/PrivateKeyring.h"
#include "support/ProgramFolders.h"
#include "support/SignalProcess.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

using namespace LiveE2e;

namespace {
// The constructor writes these variables and the child reads them, so both sides go through the
// same constants.
const char* const kPort = "PX_SLOW_KEYRING_PORT";
const char* const kHome = "PX_SLOW_KEYRING_HOME";
const char* const kStep = "PX_SLOW_KEYRING_STEP";
const char* const kAccount = "PX_SLOW_KEYRING_ACCOUNT";
const char* const kOwnFolders = "PX_SLOW_KEYRING_OWN_FOLDERS";

// Output to a pipe is held back in a buffer, so each line is flushed at once: the parent waits for
// it, and a SIGKILL would lose what is still buffered.
void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The widgets a click in the middle of the view reaches, deepest first.
QString reachedBy(QWidget* view)
{
    QWidget* top = view->window();
    const QPoint at = view->mapTo(top, view->rect().center());
    QStringList chain;
    // Climbs from the widget found at the point up to the window. The chain is empty when no child
    // lies there, which the failure message then shows.
    for (QWidget* w = top->childAt(at); w; w = w->parentWidget())
        chain << QString::fromLatin1(w->metaObject()->className());
    return QStringLiteral("%1 at %2,%3 of a %4x%5 window%6")
        .arg(chain.join(QStringLiteral(" in ")))
        .arg(at.x())
        .arg(at.y())
        .arg(top->width())
        .arg(top->height())
        .arg(top->isVisible() ? QString() : QStringLiteral(" (hidden)"));
}

// Fills the sign-in form with the account ("name password") and the
// development server's fixed picture code, and signs in. With autoSignIn
// the user ticks 自动登录 first; the box starts unticked, as on every sign-in
// screen (a sign-out included), and shows what it holds.
void signInOnTheForm(LoginVC* login, const QString& account, bool autoSignIn)
{
    LoginPwdView* form = login->mianView()->pwdView();
    const QStringList parts = account.split(u' ');
    // "demo demo1234" gives two parts; a password with a space would give three and stop here. A
    // fatal failure leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(parts.size(), 2);
    form->phoneText()->setText(parts[0]);
    form->pwdText()->setText(parts[1]);
    form->codeText()->setText(QStringLiteral("2468"));
    if (autoSignIn) {
        ImageView* box = form->autoButton()->logoImg();
        ASSERT_FALSE(login->mianView()->isAutoLogin());
        ASSERT_EQ(box->imageName(), QStringLiteral("login_nomel"));
        // Read before the click, so the message describes the window as the click met it.
        const QString reached = reachedBy(form->autoButton());
        TestInput::click(form->autoButton());
        ASSERT_TRUE(login->mianView()->isAutoLogin()) << "the click reached " << reached.toStdString();
        ASSERT_EQ(box->imageName(), QStringLiteral("login_select"));
    }
    // Returns without waiting for the server's answer; the caller waits for isSignedIn().
    TestInput::click(form->loginBtn());
}
}

// gtest leaves out tests whose names begin with DISABLED_, so a normal run passes this one by; the
// constructor below asks for it by name. A failed wait returns from the test, which ends the
// child, and the parent's waitFor() notices that.
TEST(DISABLED_SlowKeyringChild, Program)
{
    ASSERT_TRUE(qEnvironmentVariableIsSet(kPort));
    // The folders, and the application name below, are settled before the harness builds the
    // program. settingsIn() later looks for the settings under the same name.
    ProgramFolders::pointThisProcessAt(qEnvironmentVariable(kHome));
    if (qEnvironmentVariableIsSet(kOwnFolders))
        QCoreApplication::setApplicationName(AppInfo::bundleName());
    const QString step = qEnvironmentVariable(kStep);
    const QString account = qEnvironmentVariable(kAccount);
    auto harness = std::make_unique<ProgramHarness>(true);
    Program& program = harness->program();
    // Done before the application starts, so the token is read from and written to the desktop
    // keyring.
    program.secretStore().setBackend(SecretStore::makeKeychainBackend());
    aimAtPort(program.endpoints(), quint16(qEnvironmentVariableIntValue(kPort)));
    ProgramWiring::installShutdownHandling(program);
    UserSession& users = program.userSession();
    QObject::connect(&users, &UserSession::signedOut, &users,
        [](SignOutReason reason) { say(QStringLiteral("SIGNED OUT ") + signOutReasonName(reason)); });
    QObject::connect(&program.secretStore(), &SecretStore::slow, &users, [] { say(QStringLiteral("KEYRING SLOW")); });
    // Null as long as there is no window. qobject_cast passes null on, so login() and home() can
    // be polled from the start.
    auto content = [&] {
        WindowHost* window = program.appDelegate().window();
        return window ? window->contentController() : nullptr;
    };
    auto login = [&] { return qobject_cast<LoginVC*>(content()); };
    auto home = [&] { return qobject_cast<HomeVC*>(content()); };

    // What the main window shows, the token once known, each time the
    // keyring has answered every call it was given.
    QTimer watch;
    QString shown;
    bool tokenTold = false;
    bool keyringBusy = false;
    int quiet = 0;
    QObject::connect(&watch, &QTimer::timeout, &users, [&] {
        const QString now = home() ? QStringLiteral("home")
            : login()              ? QStringLiteral("sign-in")
                                   : QStringLiteral("other");
        // shown starts empty, so the first tick reports a screen in any case; after that only a
        // change does.
        if (now != shown)
            say(QStringLiteral("SCREEN ") + (shown = now));
        if (!tokenTold && users.token()) {
            tokenTold = true;
            say(QStringLiteral("TOKEN KNOWN"));
        }
        // Reports the step from busy to idle, numbered from 1. The state is looked at every 20 ms,
        // so calls that start and finish between two ticks give no line.
        if (program.secretStore().busy())
            keyringBusy = true;
        else if (keyringBusy) {
            keyringBusy = false;
            say(QStringLiteral("KEYRING QUIET %1").arg(++quiet));
        }
    });
    watch.start(20);
    // How long the window's thread waited (on the keyring, say) at most.
    GuiStallProbe probe;

    program.defaults().setString(PersistKeys::toDayTime, AppDelegate::todayText());
    program.appDelegate().startApplication();
    // The prefix covers all three sign-in steps; "start" goes straight on to the event loop.
    if (step.startsWith(QStringLiteral("sign-in"))) {
        ASSERT_TRUE(TestEnv::waitFor([&] { return login() != nullptr; }, kWaitMs));
        ASSERT_NO_FATAL_FAILURE(signInOnTheForm(login(), account, false));
        ASSERT_TRUE(TestEnv::waitFor([&] { return users.isSignedIn(); }, kWaitMs));
        say(QStringLiteral("SIGNED IN"));
    }
    if (step == QStringLiteral("sign-in-to-file")) {
        // The keyring first finishes the writes of the sign-in. Then the token goes into the file
        // before it is removed from the keyring, so at no moment is it in neither place.
        ASSERT_TRUE(TestEnv::waitFor([&] { return !program.secretStore().busy(); }, kWaitMs));
        program.defaults().setString(PersistKeys::loginToken, *users.token());
        program.secretStore().remove(PersistKeys::loginToken);
        ASSERT_TRUE(TestEnv::waitFor([&] { return !program.secretStore().busy(); }, kWaitMs));
        say(QStringLiteral("TOKEN IN THE FILE"));
    }
    if (step == QStringLiteral("sign-in-twice")) {
        ASSERT_TRUE(TestEnv::waitFor([&] { return !program.secretStore().busy() && home(); }, kWaitMs));
        say(QStringLiteral("FIRST SIGN-IN KEPT"));
        // The same path as goFile() gives the parent; the two have to agree. The wait is longer
        // than the others because the parent works on the keyring before it makes the file.
        const QString go = qEnvironmentVariable(kHome) + QStringLiteral("/go");
        ASSERT_TRUE(TestEnv::waitFor([&] { return QFile::exists(go); }, kWaitMs * 4));
        TestInput::click(home()->leftView()->loingouBtn());
        TestInput::click(home()->tip1View()->sureBtn());
        // Waits for the screen and the session both, since the form must be there and the next
        // wait for isSignedIn() must not be met by the old session.
        ASSERT_TRUE(TestEnv::waitFor([&] { return login() != nullptr && !users.isSignedIn(); }, kWaitMs));
        ASSERT_NO_FATAL_FAILURE(signInOnTheForm(login(), account, true));
        ASSERT_TRUE(TestEnv::waitFor([&] { return users.isSignedIn(); }, kWaitMs));
        say(QStringLiteral("SIGNED IN AGAIN"));
    }
    const int status = QCoreApplication::exec();
    // The timer's function reads the program, which harness.reset() destroys below, so it is
    // stopped first.
    watch.stop();
    say(QStringLiteral("WINDOW THREAD WAITED %1 MS").arg(probe.longestWaitMs()));
    say(QStringLiteral("ENDED %1").arg(status));
    harness.reset();
}

KeyringChild::KeyringChild(const QString& step, const QString& home, quint16 port, const PrivateKeyring& keyring,
    const QString& account, bool ownFolders)
    : m_home(home)
{
    // Starts from the system's environment with the private keyring's settings applied, so the
    // child talks to that keyring and not to the user's.
    QProcessEnvironment env = keyring.environment(QProcessEnvironment::systemEnvironment());
    env.insert(QString::fromLatin1(kStep), step);
    env.insert(QString::fromLatin1(kAccount), account);
    env.insert(QString::fromLatin1(kHome), home);
    env.insert(QString::fromLatin1(kPort), QString::number(port));
    if (ownFolders)
        env.insert(QString::fromLatin1(kOwnFolders), QStringLiteral("1"));
    m_process.setProcessEnvironment(env);
    // Puts the program's console lines and those of say() into one stream, so a test can search
    // them together.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // The filter has to match the test's name above exactly, and without the first flag gtest
    // would still skip it. start() does not wait; a child that could not start shows up as not
    // running in waitFor().
    m_process.start(QCoreApplication::applicationFilePath(),
        { "--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_SlowKeyringChild.Program" });
}

KeyringChild::~KeyringChild()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void KeyringChild::read()
{
    // A read may end in the middle of a line: "SCREEN ho" stays in m_pending until "me" and the
    // newline come. Cutting at the newline before decoding also keeps a UTF-8 character from being
    // split.
    m_pending += m_process.readAll();
    for (qsizetype at = m_pending.indexOf('\n'); at >= 0; at = m_pending.indexOf('\n')) {
        m_lines << QString::fromUtf8(m_pending.left(at));
        m_pending.remove(0, at + 1);
    }
}

int KeyringChild::indexOf(const QString& text, int from)
{
    read();
    for (int i = from; i < m_lines.size(); ++i) {
        if (m_lines[i].startsWith(text))
            return i;
    }
    return -1;
}

bool KeyringChild::has(const QString& text, int from)
{
    return indexOf(text, from) >= 0;
}

bool KeyringChild::waitFor(const QString& text, int from)
{
    // Also stops waiting when the child has ended, as no further line can come. The second has()
    // decides the result, so a line printed just before the end still counts.
    return TestEnv::waitFor([&] { return has(text, from) || m_process.state() == QProcess::NotRunning; }, kWaitMs * 2)
        && has(text, from);
}

int KeyringChild::lineCount()
{
    read();
    return m_lines.size();
}

QString KeyringChild::output()
{
    read();
    return m_lines.join(u'\n');
}

bool KeyringChild::end()
{
    signalProcess(m_process, SIGTERM);
    // A guard against a hang only.
    const bool ended = m_process.waitForFinished(kWaitMs * 2);
    // Fetches what the child printed while it was ending, among it the line windowThreadWaitedMs()
    // looks for.
    read();
    // A crash fails the exit status, and a failed assertion in the child fails the exit code, as
    // gtest then returns 1.
    return ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

int KeyringChild::windowThreadWaitedMs()
{
    const int at = indexOf(QStringLiteral("WINDOW THREAD WAITED "));
    if (at < 0)
        return -1;
    // Fields are counted from 0: in "WINDOW THREAD WAITED 37 MS" field 3 is 37.
    return m_lines[at].section(u' ', 3, 3).toInt();
}

bool KeyringChild::kill()
{
    m_process.kill();
    // Only the end itself is checked, since a killed process cannot exit normally.
    const bool ended = m_process.waitForFinished(kWaitMs * 2);
    read();
    return ended;
}

QJsonObject KeyringChild::settingsIn(const QString& home, bool ownFolders)
{
    // Must be the name the child ran under, so ownFolders has to be the value given to the
    // constructor. With false the path is config/corvel-test/defaults.json under home.
    const QString name = ownFolders ? AppInfo::bundleName() : QStringLiteral("corvel-test");
    QFile file(QDir(home).filePath(QStringLiteral("config/%1/defaults.json").arg(name)));
    // A file that is missing or does not parse gives an empty object, so a caller sees no keys in
    // either case.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}
