/*
 * Tests how the program starts, when its global keys are taken and released, and how a quit ends
 * the event loop. The StartUp fixture puts small named controllers in the place of home and
 * sign-in and reads the outcome back as the content's object name. Stored defaults, the secret
 * store and the session are the inputs, so the tests prepare them before startApplication or
 * change them afterwards to see the reaction. Key presses go through HotKeyRegistrar::trigger,
 * whose result tells whether a combination is taken.
 */
#include "app/AppDelegate.h"

#include "app/GuideVC.h"
#include "app/ScreenTable.h"
#include "app/StartUpParts.h"
#include "platform/core/Defaults.h"
#include "platform/core/HotKeyRegistrar.h"
#include "platform/core/SecretStore.h"
#include "platform/ui/WindowHost.h"
#include "records/PersistKeys.h"
#include "records/UserBaseModel.h"
#include "records/UserSession.h"
#include "support/LateSecretBackend.h"
#include "support/TestEnv.h"
#include "support/X11GrabProbe.h"

#include <QCoreApplication>
#include <QDate>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Minimal content for the main window. Its object name is what contentName reports.
class Named : public ViewController {
public:
    explicit Named(const QString& name, QSize size)
    {
        setObjectName(name);
        setPreferredContentSize(size);
    }
};

// Enough of a record to count as a user. It carries no token; tests that need one supply it
// separately.
UserBaseModel sampleUser(const QString& id = "1024")
{
    UserBaseModel u;
    u.account = "alice";
    u.userId = id;
    return u;
}
}

// GoogleTest makes a new fixture object for each test, so the parts, the counter and the number of
// starts begin afresh. The screen factories are set in SetUp because startApplication takes its
// main content from them.
class StartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestEnv::resetDefaults(defaults());
        m_parts.screens.home = [] { return new Named("home", QSize(900, 600)); };
        m_parts.screens.login = [] { return new Named("login", QSize(800, 550)); };
    }
    AppDelegate& app() { return m_parts.app; }
    Defaults& defaults() { return m_parts.defaults; }
    HotKeyRegistrar& hotKeys() { return m_parts.hotKeys; }
    UserSession& users() { return m_parts.users; }
    SecretStore& secrets() { return m_parts.secrets; }
    QString contentName()
    {
        // With no content the name is empty, so a comparison fails instead of crashing.
        auto* c = app().window()->contentController();
        return c ? c->objectName() : QString();
    }
    // Option+K as the stored screen-translation key, the day's guide seen.
    void storeScreenKeyOptionK()
    {
        // With today's date stored, startApplication goes straight to the main content.
        defaults().setString(PersistKeys::toDayTime, AppDelegate::todayText());
        defaults().setString(PersistKeys::screenKeyOne, "option");
        defaults().setString(PersistKeys::screenKeyTwo, "k");
    }
    // How often the screen-translation key has started the tool in this test.
    int& startsOfScreenTranslation()
    {
        // Each call adds a connection, so a test calls this once and keeps the reference. After a
        // second call one key press would count as two starts.
        QObject::connect(&app(), &AppDelegate::screenTranslateHotKeyActivated, &m_counter, [this] { ++m_starts; });
        return m_starts;
    }

private:
    // Declared first and so destroyed last: m_counter, and with it the connection that writes
    // m_starts, is gone before the parts are taken down.
    StartUpParts m_parts;
    QObject m_counter;
    int m_starts = 0;
};

TEST_F(StartUp, FirstLaunchOfTheDayShowsBorderlessGuideAndRecordsTheDay)
{
    // A missing entry and yesterday's date both count as a first launch; the empty string here
    // selects the missing entry.
    for (const QString& stored : { QString(), QDate::currentDate().addDays(-1).toString("yyyy-MM-dd") }) {
        if (stored.isEmpty())
            defaults().remove(PersistKeys::toDayTime);
        else
            defaults().setString(PersistKeys::toDayTime, stored);
        app().startApplication();
        WindowHost* window = app().window();
        EXPECT_TRUE(qobject_cast<GuideVC*>(window->contentController())) << stored.toStdString();
        EXPECT_EQ(window->styleMask(), 0);
        EXPECT_EQ(window->size(), QSize(1000, 500));
        EXPECT_EQ(window->backgroundColor(), QColor(Qt::white));
        // The day is recorded when the guide appears, without a button being pressed. That is why
        // the launch after this loop skips the guide.
        EXPECT_EQ(defaults().string(PersistKeys::toDayTime), QDate::currentDate().toString("yyyy-MM-dd"));
    }
    // A second launch the same day skips the guide.
    app().startApplication();
    EXPECT_EQ(contentName(), "login");
}

TEST_F(StartUp, AgreeAndCancelBothLeadToTheMainContent)
{
    for (bool agree : { true, false }) {
        // Needed in each round: the start in the first one records today, and the second would
        // otherwise skip the guide.
        defaults().remove(PersistKeys::toDayTime);
        app().startApplication();
        auto* guide = qobject_cast<GuideVC*>(app().window()->contentController());
        ASSERT_TRUE(guide);
        if (agree)
            guide->sureBtn->click();
        else
            guide->cancelBtn->click();
        EXPECT_EQ(contentName(), "login");
        // The guide's window had mask 0, and leaving it by either button has to bring the window
        // to 15.
        EXPECT_EQ(app().window()->styleMask(), 15);
    }
}

TEST_F(StartUp, SignedInUserGetsHomeOnGreenWhite)
{
    defaults().setString(PersistKeys::toDayTime, AppDelegate::todayText());
    UserBaseModel::store(defaults(), sampleUser());
    secrets().write(PersistKeys::loginToken, "tok");
    // With the cache emptied, the start has to get the token from the backend, as a new process
    // would.
    secrets().clearCache();
    app().startApplication();
    EXPECT_EQ(contentName(), "home");
    EXPECT_EQ(app().window()->backgroundColor(), QColor(240, 248, 246));
    // Only the user record is removed and the token is left alone, so the missing record by itself
    // has to lead to the sign-in screen.
    UserBaseModel::store(defaults(), std::nullopt);
    app().showMainContent();
    EXPECT_EQ(contentName(), "login");
    EXPECT_EQ(app().window()->backgroundColor(), QColor(Qt::white));
}

// A stored user whose token the keyring says it does not have (or whose
// desktop has no keyring) gets the sign-in screen, not home; a token the file
// kept brings home back, and so does a keyring that has not answered yet,
// whose token comes when it answers.
TEST_F(StartUp, AStoredUserGetsHomeUnlessTheKeyringHasNoToken)
{
    defaults().setString(PersistKeys::toDayTime, AppDelegate::todayText());
    LateSecretBackend::State stalled; // answers only at the end
    struct Case {
        const char* name;
        std::function<std::unique_ptr<SecretBackend>()> keyring;
        // nullptr leaves the defaults without a token. The two rows with an unavailable keyring
        // differ only in this, and it turns "login" into "home".
        const char* fileToken;
        const char* shown;
    } cases[] = {
        { "empty keyring", [] { return SecretStore::makeMemoryBackend(); }, nullptr, "login" },
        { "no keyring", [] { return SecretStore::makeUnavailableBackend(); }, nullptr, "login" },
        { "token kept in the file", [] { return SecretStore::makeUnavailableBackend(); }, "tok", "home" },
        { "keyring not answering yet", [&] { return std::make_unique<LateSecretBackend>(&stalled); }, nullptr, "home" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the last case's keyring works on this state. In the other rounds pending stays
        // empty and the answering step below is skipped.
        stalled = {};
        stalled.values.insert(PersistKeys::loginToken, "tok-late");
        secrets().setBackend(c.keyring());
        UserBaseModel::store(defaults(), sampleUser());
        if (c.fileToken)
            defaults().setString(PersistKeys::loginToken, c.fileToken);
        app().startApplication();
        // The expected name may show before the keyring has answered, so it is checked here and
        // again once things have settled.
        EXPECT_TRUE(TestEnv::waitFor([&] { return contentName() == c.shown; }, 30000)) << contentName().toStdString();
        // Settled: whatever the keyring answered has been acted on.
        ASSERT_TRUE(TestEnv::waitFor([&] { return !secrets().busy() || !stalled.pending.isEmpty(); }, 30000));
        EXPECT_EQ(contentName(), c.shown);
        // Ending at the sign-in screen also means that the stored user record is gone, while a
        // round that shows home keeps it.
        EXPECT_EQ(UserBaseModel::stored(defaults()).has_value(), QString(c.shown) == "home");
        if (!stalled.pending.isEmpty()) {
            // Home was shown on the strength of the stored user alone. Answering now delivers
            // "tok-late" and must leave the content as it is.
            EXPECT_TRUE(users().tokenPending());
            LateSecretBackend::answerAll(&stalled);
            EXPECT_EQ(users().token(), "tok-late");
            EXPECT_EQ(contentName(), "home");
        }
        EXPECT_EQ(users().token().has_value(), QString(c.shown) == "home");
        // Drops this round's token, so that the "tok" of the third case cannot answer for the
        // fourth.
        users().clearToken();
    }
    // The late backend holds a pointer to the local variable stalled, so another backend takes its
    // place before the test returns.
    secrets().setBackend(SecretStore::makeMemoryBackend());
}

TEST_F(StartUp, AgreementLinksOpenOneWindowEach)
{
    defaults().remove(PersistKeys::toDayTime);
    app().startApplication();
    auto* guide = qobject_cast<GuideVC*>(app().window()->contentController());
    ASSERT_TRUE(guide);
    guide->action();
    WindowHost* first = guide->xieyiWindow();
    // Following the same link again has to give back the window that is already open, while the
    // other link gets one of its own.
    guide->action();
    EXPECT_EQ(guide->xieyiWindow(), first);
    guide->action1();
    EXPECT_NE(guide->xieyi1Window(), first);
    EXPECT_EQ(first->size(), QSize(500, 800));
    // Placed with its lower-left corner at the screen's origin; on a screen
    // shorter than the window its top stays on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // (the offscreen platform may shift a window by its frame margin)
    if (first->frameGeometry().height() <= QGuiApplication::primaryScreen()->availableGeometry().height()) {
        // QRect::bottom() is the top plus the height minus 1. A window 800 high with its top at
        // 280 has its bottom at 1079, and the added 1 gives the height of a 1080 screen.
        EXPECT_NEAR(first->geometry().bottom() + 1, screen.height(), 4);
    } else {
        EXPECT_EQ(first->frameGeometry().top(), QGuiApplication::primaryScreen()->availableGeometry().top());
    }
    EXPECT_NEAR(first->x(), 0, 4);
    EXPECT_EQ(first->styleMask(), 7);
    EXPECT_TRUE(first->isVisible());
    first->close();
    delete guide->xieyi1Window();
}

TEST(ScreenTranslateKey, ModifierWordsAndKeys)
{
    // The modifier words are matched exactly, case included: "control" and "contorl" give Control,
    // while "Control" and "Option" fall back to Command, as a missing word does. The key is turned
    // to upper case, so "a" becomes "A", and a missing key becomes "T".
    struct Case {
        std::optional<QString> one;
        std::optional<QString> two;
        int modifier;
        QString key;
    } cases[] = {
        { std::nullopt, std::nullopt, HotKeyRegistrar::Command, "T" },
        { QString("option"), QString("K"), HotKeyRegistrar::Option, "K" },
        { QString("control"), QString("a"), HotKeyRegistrar::Control, "A" },
        { QString("contorl"), QString("a"), HotKeyRegistrar::Control, "A" },
        { QString("Control"), QString("B"), HotKeyRegistrar::Command, "B" },
        { QString("command"), std::nullopt, HotKeyRegistrar::Command, "T" },
        { QString("Option"), QString("Z"), HotKeyRegistrar::Command, "Z" },
    };
    for (const Case& c : cases) {
        const auto choice = AppDelegate::screenTranslateKey(c.one, c.two);
        EXPECT_EQ(choice.modifier, c.modifier) << c.one.value_or("-").toStdString();
        EXPECT_EQ(choice.key, c.key);
    }
}

TEST_F(StartUp, ScreenTranslateKeyOnlyWhileSignedIn)
{
    int& started = startsOfScreenTranslation();
    storeScreenKeyOptionK();
    app().startApplication();
    // The key is stored but no user is, so the start has left Option+K free.
    EXPECT_FALSE(hotKeys().trigger("K", HotKeyRegistrar::Option));

    // The record goes straight into the defaults, past the session, so the registration is asked
    // for by hand.
    UserBaseModel::store(defaults(), sampleUser());
    app().registerScreenTranslateHotKey();
    EXPECT_TRUE(hotKeys().trigger("K", HotKeyRegistrar::Option));
    EXPECT_EQ(started, 1);

    // A stored key that names no key keeps the earlier one.
    defaults().setString(PersistKeys::screenKeyTwo, "??");
    app().registerScreenTranslateHotKey();
    EXPECT_TRUE(hotKeys().trigger("K", HotKeyRegistrar::Option));

    // Signed out: a new call takes no key and lets the earlier one go.
    UserBaseModel::store(defaults(), std::nullopt);
    // Storing a usable new key makes both checks below count: K has to be let go, and M must not
    // be taken in its place.
    defaults().setString(PersistKeys::screenKeyTwo, "m");
    app().registerScreenTranslateHotKey();
    EXPECT_FALSE(hotKeys().trigger("K", HotKeyRegistrar::Option));
    EXPECT_FALSE(hotKeys().trigger("M", HotKeyRegistrar::Option));
}

TEST_F(StartUp, ScreenTranslateKeyIsTakenAtSignInAndReleasedAtSignOut)
{
    int& started = startsOfScreenTranslation();
    storeScreenKeyOptionK();
    app().startApplication(); // the usual first run: nobody signed in
    EXPECT_FALSE(hotKeys().trigger("K", HotKeyRegistrar::Option));
    // Super+J does not wait for a sign-in.
    EXPECT_TRUE(hotKeys().trigger("J", HotKeyRegistrar::Command));

    // Two rounds show that the key can be taken again after a release, and that both reasons
    // release it: userChoice in round 0, rejected in round 1.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The token alone does not take the key; it is the user record set two lines further down
        // that does.
        users().signIn("token-" + QString::number(round));
        EXPECT_FALSE(hotKeys().trigger("K", HotKeyRegistrar::Option)); // no user record yet
        users().setUser(sampleUser());
        // One press before the refresh and one after it make 2. If the refresh left a second
        // registration, the last press would count twice and give 3.
        started = 0;
        EXPECT_TRUE(hotKeys().trigger("K", HotKeyRegistrar::Option));
        // A later user-info refresh keeps one registration.
        users().setUser(sampleUser());
        EXPECT_TRUE(hotKeys().trigger("K", HotKeyRegistrar::Option));
        EXPECT_EQ(started, 2);

        users().signOut(round == 0 ? SignOutReason::userChoice : SignOutReason::rejected);
        EXPECT_FALSE(hotKeys().trigger("K", HotKeyRegistrar::Option));
        EXPECT_TRUE(hotKeys().trigger("J", HotKeyRegistrar::Command));
    }
}

// An X server grants a key combination to one client at a time, so a grab can be seen from outside
// the registrar. No key is stored by this test, so the default applies, Command with T, and
// Command is the Super modifier, mask 64.
TEST_F(StartUp, X11_ScreenTranslateKeyIsGrabbedOnlyWhileSignedIn)
{
    defaults().setString(PersistKeys::toDayTime, AppDelegate::todayText());
    app().startApplication();
    EXPECT_FALSE(X11GrabProbe::isGrabbedElsewhere("t", 64)); // Super+T
    users().signIn("token");
    users().setUser(sampleUser());
    EXPECT_TRUE(X11GrabProbe::isGrabbedElsewhere("t", 64));
    users().signOut(SignOutReason::userChoice);
    EXPECT_FALSE(X11GrabProbe::isGrabbedElsewhere("t", 64));
    EXPECT_TRUE(X11GrabProbe::isGrabbedElsewhere("j", 64)); // Super+J stays
}

// The first argument of waylandNotice tells whether there is a screenshot portal, the second
// whether there is a shortcut portal, and the four calls go through each combination. With neither
// portal the commands are left out too, because they could not take a picture of the screen
// either.
TEST(HotKeysUnderWayland, TheWaylandNoticeSaysWhatWorksAndWhatToBind)
{
    // No shortcut portal: the commands to bind, naming the running program
    // by its full path.
    const QString bind = AppDelegate::waylandNotice(true, false);
    const QString self = QCoreApplication::applicationFilePath();
    EXPECT_TRUE(bind.contains(self + " --snip")) << bind.toStdString();
    EXPECT_TRUE(bind.contains(self + " --translate-region")) << bind.toStdString();
    // Both portals: nothing to bind.
    EXPECT_FALSE(AppDelegate::waylandNotice(true, true).contains("--snip"));
    // No screenshot portal: screen translation cannot work at all.
    EXPECT_TRUE(AppDelegate::waylandNotice(false, true).contains("xdg-desktop-portal"));
    EXPECT_FALSE(AppDelegate::waylandNotice(false, false).contains("--snip"));

    // On X11 (this test's platform) nothing is announced.
    StartUpParts parts;
    int told = 0;
    QObject counter;
    QObject::connect(&parts.app, &AppDelegate::desktopSessionNotice, &counter, [&] { ++told; });
    parts.app.announceDesktopSession();
    // Gives a notice sent through the event loop time to arrive before the count is held to zero.
    TestEnv::spin(50);
    EXPECT_EQ(told, 0);
}

// Commands given from outside have to end in the same signals as the hot keys. startApplication is
// not called here, so they must work without it.
TEST_F(StartUp, KeyCommandsDoWhatTheKeysDo)
{
    int snips = 0;
    QObject counter;
    QObject::connect(&app(), &AppDelegate::snipHotKeyActivated, &counter, [&] { ++snips; });
    int& translations = startsOfScreenTranslation();
    app().runKeyCommand(KeyCommand::snip);
    // The sign-in condition holds for the command as it does for the key, so this call leaves
    // translations at 0. The same command raises it to 1 once a user is set.
    app().runKeyCommand(KeyCommand::translateRegion); // nobody signed in
    app().runKeyCommand(KeyCommand::none);
    EXPECT_EQ(snips, 1);
    EXPECT_EQ(translations, 0);
    users().signIn("token");
    users().setUser(sampleUser());
    app().runKeyCommand(KeyCommand::translateRegion);
    EXPECT_EQ(translations, 1);
    users().signOut(SignOutReason::userChoice);
}

TEST_F(StartUp, CommandJStartsTheSnip)
{
    int snips = 0;
    QObject counter;
    QObject::connect(&app(), &AppDelegate::snipHotKeyActivated, &counter, [&] { ++snips; });
    defaults().setString(PersistKeys::toDayTime, AppDelegate::todayText());
    app().startApplication();
    EXPECT_TRUE(hotKeys().trigger("J", HotKeyRegistrar::Command));
    EXPECT_EQ(snips, 1);
}

TEST_F(StartUp, MainWindowCarriesTheProductName)
{
    app().startApplication();
    EXPECT_EQ(app().window()->windowTitle(), QStringLiteral("珂沃翻译官"));
}

// A quit (the tray's "退出", Ctrl+Q, a termination signal) ends the program
// even when windows that only hide on close are open: none of them can hold
// the program open.
TEST(Quit, EndsTheEventLoopWhateverWindowsAreOpen)
{
    std::vector<std::unique_ptr<WindowHost>> windows;
    for (int i = 0; i < 3; ++i) {
        auto window = std::make_unique<WindowHost>();
        // The vector's unique_ptr owns the window; if it also deleted itself on closing, it would
        // be freed twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        // Windows 0 and 1 hide on close and window 2 closes plainly, so both kinds are open when
        // the quit comes.
        window->setHidesOnClose(i < 2);
        window->resize(200, 100);
        window->show();
        windows.push_back(std::move(window));
    }
    StartUpParts parts;
    bool stillRunning = false;
    // Posted as a timer so that it runs inside exec(); before that there is no running loop for
    // the quit to end.
    QTimer::singleShot(0, qApp, [&parts] { parts.app.quit(); });
    // If the quit is held up, this ends the loop after three seconds with code 1, so the test
    // fails instead of hanging. A quit that works returns 0 and leaves stillRunning false.
    QTimer::singleShot(3000, qApp, [&] {
        stillRunning = true;
        QCoreApplication::exit(1);
    });
    const int code = QCoreApplication::exec();
    EXPECT_FALSE(stillRunning);
    EXPECT_EQ(code, 0);
}
