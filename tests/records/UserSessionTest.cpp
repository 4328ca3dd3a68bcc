#include "records/UserSession.h"

#include "platform/core/Defaults.h"
#include "platform/core/SecretStore.h"
#include "records/PersistKeys.h"
#include "support/LateSecretBackend.h"
#include "support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

// The session against a keyring that answers only when the test says so.
class UserSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestEnv::wipeDefaults();
        defaults = std::make_unique<Defaults>();
        secrets.setBackend(std::make_unique<LateSecretBackend>(&keyring));
        sessionOwned = std::make_unique<UserSession>(*defaults, secrets);
        listener = std::make_unique<QObject>();
        QObject::connect(&session(), &UserSession::aboutToSignOut, listener.get(), [this](SignOutReason reason) {
            events << QStringLiteral("about:%1:%2").arg(int(reason)).arg(session().isSignedIn() ? "user" : "nouser");
        });
        QObject::connect(&session(), &UserSession::signedOut, listener.get(), [this](SignOutReason reason) {
            events << QStringLiteral("out:%1:%2").arg(int(reason)).arg(session().isSignedIn() ? "user" : "nouser");
        });
    }
    void TearDown() override
    {
        listener.reset();
        TestEnv::resetDefaults(*defaults);
    }
    // Fresh settings, keyring and session, as at the start of a test.
    void resetAll()
    {
        TestEnv::resetDefaults(*defaults);
        secrets.setBackend(SecretStore::makeMemoryBackend());
        session().clearToken();
    }
    void storeUser(const QString& id = "42")
    {
        UserBaseModel user;
        user.userId = id;
        session().setUser(user);
    }
    QByteArray fileText()
    {
        QFile file(defaults->filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    LateSecretBackend::State keyring;
    // The settings on this test's file, the keyring's front and the session
    // over them.
    std::unique_ptr<Defaults> defaults;
    SecretStore secrets;
    std::unique_ptr<UserSession> sessionOwned;
    UserSession& session() { return *sessionOwned; }
    std::unique_ptr<QObject> listener;
    QStringList events;
};

TEST_F(UserSessionTest, SignInUsesTheTokenAtOnceWhileTheKeyringHasNotAnswered)
{
    // The keyring answers only when told: a sign-in that waited for it would
    // never return.
    session().signIn("tok-1");
    EXPECT_EQ(session().token(), "tok-1");
    EXPECT_FALSE(session().tokenPending());
    EXPECT_EQ(keyring.calls, QStringList { "write:login_token" });
    LateSecretBackend::answerAll(&keyring);
    EXPECT_EQ(keyring.values.value("login_token"), "tok-1");
    EXPECT_FALSE(fileText().contains("tok-1"));
}

// A sign-out whose removal the keyring has not answered (a stopped daemon
// holds it for as long as it is stopped) holds up no sign-in after it: the
// new token is used at once and kept in the settings file, and the keyring,
// once it answers, takes the calls in their order and ends up with the new
// token, which then leaves the file.
TEST_F(UserSessionTest, ASignInAfterASignOutTheKeyringHasNotTakenDoesNotWaitForIt)
{
    session().signIn("tok-first");
    storeUser();
    LateSecretBackend::answerAll(&keyring);
    ASSERT_EQ(keyring.values.value("login_token"), "tok-first");

    ASSERT_TRUE(session().signOut(SignOutReason::userChoice));
    ASSERT_EQ(keyring.pending.size(), 1) << keyring.calls.join(' ').toStdString();
    session().clearToken();
    session().signIn("tok-second");
    storeUser();
    EXPECT_EQ(session().token(), "tok-second");
    EXPECT_FALSE(session().tokenPending());
    EXPECT_TRUE(session().isSignedIn());
    EXPECT_TRUE(fileText().contains("tok-second")) << "a quit now would lose the sign-in";
    EXPECT_EQ(keyring.values.value("login_token"), "tok-first") << "nothing reached the keyring yet";

    LateSecretBackend::answerAll(&keyring);
    EXPECT_EQ(keyring.calls.mid(keyring.calls.size() - 2), (QStringList { "remove:login_token", "write:login_token" }));
    EXPECT_EQ(keyring.values.value("login_token"), "tok-second");
    EXPECT_FALSE(fileText().contains("tok-second"));
    EXPECT_EQ(session().token(), "tok-second");
}

TEST_F(UserSessionTest, ARefusedKeyringKeepsTheTokenInTheFileAndDropsTheEarlierOne)
{
    keyring.values.insert("login_token", "tok-of-alice");
    keyring.values.insert("login_pwd", "alice-pass");
    keyring.refuseWrites = true;
    session().signIn("tok-of-bob");
    session().remember("bob", "bob-pass");
    LateSecretBackend::answerAll(&keyring);
    EXPECT_EQ(session().token(), "tok-of-bob");
    EXPECT_FALSE(keyring.values.contains("login_token"));
    EXPECT_FALSE(keyring.values.contains("login_pwd"));
    EXPECT_TRUE(fileText().contains("tok-of-bob"));
    EXPECT_FALSE(fileText().contains("bob-pass"));
    EXPECT_EQ(session().rememberedAccount(), "bob");

    // The next start takes the token from the file without the keyring.
    session().clearToken();
    defaults->setString(PersistKeys::loginToken, "tok-of-bob");
    storeUser();
    session().restore();
    EXPECT_EQ(session().token(), "tok-of-bob");
    EXPECT_FALSE(session().tokenPending());
}

// A keyring that answers late (a busy machine, a stopped daemon, a password
// prompt nobody has typed yet) is waited for, however long: the token is used
// from memory meanwhile, and the owner-only settings file keeps it only until
// the keyring has it.
TEST_F(UserSessionTest, ASlowKeyringAtSignInKeepsTheTokenInTheFileOnlyUntilItHasIt)
{
    secrets.setSlowAfter(50);
    bool slow = false;
    QObject::connect(&secrets, &SecretStore::slow, listener.get(), [&] { slow = true; });
    storeUser();
    session().signIn("tok-slow");
    EXPECT_EQ(session().token(), "tok-slow");
    EXPECT_TRUE(fileText().contains("tok-slow")) << "a quit now would lose the sign-in";
    ASSERT_TRUE(TestEnv::waitFor([&] { return slow; }, 30000));
    EXPECT_EQ(session().token(), "tok-slow");
    EXPECT_TRUE(secrets.busy());

    LateSecretBackend::answerAll(&keyring);
    EXPECT_EQ(keyring.values.value("login_token"), "tok-slow");
    EXPECT_FALSE(fileText().contains("tok-slow"));
    EXPECT_TRUE(events.isEmpty());
    secrets.setSlowAfter(SecretStore::kDefaultSlowAfterMs);
}

// The program ends (a quit, a kill) after a sign-in the keyring has not
// taken yet, its keyring holding an earlier sign-in's token that a removal
// never reached: the next start uses the new token from the file at once,
// without asking the keyring, and moves it there. The password, remembered
// in the keyring alone, never reaches the file.
TEST_F(UserSessionTest, TheNextStartUsesASignInTheKeyringHadNotTakenOverAnOlderToken)
{
    keyring.values.insert("login_token", "tok-earlier");
    session().signIn("tok-new");
    storeUser();
    session().remember("alice", "alice-pass");
    EXPECT_EQ(keyring.calls, QStringList { "write:login_token" });
    // The process ends here: what the keyring was not given is lost.
    keyring.pending.clear();
    keyring.calls.clear();

    Defaults nextDefaults;
    SecretStore nextSecrets;
    nextSecrets.setBackend(std::make_unique<LateSecretBackend>(&keyring));
    UserSession next(nextDefaults, nextSecrets);
    next.restore();
    EXPECT_EQ(next.token(), "tok-new");
    EXPECT_FALSE(next.tokenPending());
    EXPECT_TRUE(next.isSignedIn());
    EXPECT_EQ(next.rememberedAccount(), "alice");
    EXPECT_EQ(keyring.calls, QStringList { "write:login_token" }) << "nothing read the earlier token";
    LateSecretBackend::answerAll(&keyring);
    EXPECT_EQ(keyring.values.value("login_token"), "tok-new");
    EXPECT_FALSE(fileText().contains("tok-new"));
    EXPECT_FALSE(fileText().contains("alice-pass"));
    EXPECT_EQ(next.token(), "tok-new");
}

// A sign-out, or a new sign-in, leaves no copy of a token the keyring had
// not taken in the file, whatever the keyring answers later and in whatever
// order: the next start finds the token of the last sign-in or none.
TEST_F(UserSessionTest, ASignOutOrANewSignInLeavesNoEarlierTokenInTheFile)
{
    struct Case {
        const char* name;
        std::function<void(UserSession&)> after; // what follows signIn("tok-a")
        int answered; // keyring calls answered before the process ends
        std::optional<QString> nextToken;
    };
    const QList<Case> cases {
        { "signed out, nothing answered", [](UserSession& s) { s.signOut(SignOutReason::userChoice); }, 0,
            std::nullopt },
        { "signed out, all answered", [](UserSession& s) { s.signOut(SignOutReason::userChoice); }, -1, std::nullopt },
        { "signed in again, nothing answered",
            [](UserSession& s) {
                s.clearToken();
                s.signIn("tok-b");
            },
            0, QStringLiteral("tok-b") },
        { "signed in again, the first write answered",
            [](UserSession& s) {
                s.clearToken();
                s.signIn("tok-b");
            },
            1, QStringLiteral("tok-b") },
        { "signed in again, all answered",
            [](UserSession& s) {
                s.clearToken();
                s.signIn("tok-b");
            },
            -1, QStringLiteral("tok-b") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetAll();
        keyring = {};
        secrets.setBackend(std::make_unique<LateSecretBackend>(&keyring));
        session().signIn("tok-a");
        storeUser();
        c.after(session());
        if (c.answered < 0)
            LateSecretBackend::answerAll(&keyring);
        for (int i = 0; i < c.answered; ++i)
            LateSecretBackend::answerNext(&keyring);
        EXPECT_FALSE(fileText().contains("tok-a"));
        keyring.pending.clear();

        Defaults nextDefaults;
        SecretStore nextSecrets;
        nextSecrets.setBackend(std::make_unique<LateSecretBackend>(&keyring));
        UserSession next(nextDefaults, nextSecrets);
        next.restore();
        LateSecretBackend::answerAll(&keyring);
        EXPECT_EQ(next.token(), c.nextToken);
        EXPECT_FALSE(fileText().contains("tok-a"));
    }
}

// At start a keyring that has not answered yet keeps the stored user signed
// in, however long it takes: nothing is signed out or removed, calls wait,
// and the late answer brings the token.
TEST_F(UserSessionTest, ASlowKeyringAtStartKeepsTheUserSignedIn)
{
    keyring.values.insert("login_token", "tok-stored");
    storeUser();
    defaults->setString(PersistKeys::loginUser, "alice");
    secrets.setSlowAfter(50);
    bool slow = false;
    QObject::connect(&secrets, &SecretStore::slow, listener.get(), [&] { slow = true; });
    session().restore();
    bool ran = false;
    session().whenTokenKnown(nullptr, [&] { ran = true; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return slow; }, 30000));
    TestEnv::spin(100);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(session().tokenPending());
    EXPECT_TRUE(session().isSignedIn());
    EXPECT_EQ(session().rememberedAccount(), "alice");
    EXPECT_TRUE(events.isEmpty());

    LateSecretBackend::answerAll(&keyring);
    EXPECT_TRUE(ran);
    EXPECT_EQ(session().token(), "tok-stored");
    EXPECT_TRUE(session().isSignedIn());
    EXPECT_TRUE(events.isEmpty());
    secrets.setSlowAfter(SecretStore::kDefaultSlowAfterMs);
}

// A stored user whose token the keyring answers it does not have, or whose
// desktop has no keyring (it fails at once), is signed out once, so that
// nothing goes out without the token.
TEST_F(UserSessionTest, RestoreWithoutAStoredTokenSignsTheUserOut)
{
    for (const bool missing : { false, true }) {
        SCOPED_TRACE(missing ? "no keyring" : "no token in the keyring");
        events.clear();
        storeUser();
        keyring = {};
        if (missing)
            secrets.setBackend(SecretStore::makeUnavailableBackend());
        else
            secrets.setBackend(std::make_unique<LateSecretBackend>(&keyring));
        session().restore();
        bool ran = false;
        session().whenTokenKnown(nullptr, [&] { ran = true; });
        LateSecretBackend::answerAll(&keyring);
        ASSERT_TRUE(ran);
        EXPECT_FALSE(session().isSignedIn());
        EXPECT_FALSE(session().token().has_value());
        EXPECT_EQ(events, QStringList({ "about:4:user", "out:4:nouser" }));
    }
}

// A token an earlier version kept in the settings file (for a keyring it took
// for missing) is used at once and moves into the keyring once that answers;
// where there is no keyring it stays in the file.
TEST_F(UserSessionTest, ATokenLeftInTheFileMovesIntoTheKeyringOnceItAnswers)
{
    for (const bool missing : { false, true }) {
        SCOPED_TRACE(missing ? "no keyring" : "a slow keyring");
        resetAll();
        keyring = {};
        if (missing)
            secrets.setBackend(SecretStore::makeUnavailableBackend());
        else
            secrets.setBackend(std::make_unique<LateSecretBackend>(&keyring));
        storeUser();
        defaults->setString(PersistKeys::loginToken, "tok-in-file");
        session().restore();
        EXPECT_EQ(session().token(), "tok-in-file");
        EXPECT_FALSE(session().tokenPending());
        EXPECT_TRUE(fileText().contains("tok-in-file")) << "the file keeps it until the keyring has it";
        LateSecretBackend::answerAll(&keyring);
        EXPECT_EQ(fileText().contains("tok-in-file"), missing);
        EXPECT_EQ(keyring.values.value("login_token"), missing ? QString() : QStringLiteral("tok-in-file"));
        EXPECT_EQ(session().token(), "tok-in-file");
        EXPECT_TRUE(session().isSignedIn());
    }
}

TEST_F(UserSessionTest, TheSignInScreenAsksTheKeyringOnlyWhenSomethingCanBeThere)
{
    struct Case {
        const char* name;
        bool userStored;
        bool accountRemembered;
        QStringList calls; // of clearToken() then loadRememberedPassword()
    };
    const QList<Case> cases {
        { "fresh install", false, false, {} },
        { "account remembered", false, true, { "read:login_pwd" } },
        { "user stored, token not read yet", true, false, { "remove:login_token" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetAll();
        secrets.setBackend(std::make_unique<LateSecretBackend>(&keyring));
        keyring = {};
        secrets.clearCache();
        keyring.values.insert("login_pwd", "kept-pass");
        if (c.userStored)
            storeUser();
        if (c.accountRemembered)
            defaults->setString(PersistKeys::loginUser, "bob");
        session().clearToken();
        std::optional<QString> password;
        int answers = 0;
        session().loadRememberedPassword(nullptr, [&](std::optional<QString> p) {
            ++answers;
            password = p;
        });
        LateSecretBackend::answerAll(&keyring);
        EXPECT_EQ(keyring.calls, c.calls);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(password, c.accountRemembered ? std::optional<QString>("kept-pass") : std::nullopt);
    }
}

TEST_F(UserSessionTest, RestoreWaitsForTheKeyringWithoutBlockingAndWaitersRunOnce)
{
    keyring.values.insert("login_token", "tok-stored");
    storeUser();
    secrets.clearCache();
    session().restore();
    EXPECT_TRUE(session().tokenPending());
    EXPECT_FALSE(session().token());
    int ran = 0;
    std::optional<QString> seen;
    session().whenTokenKnown(nullptr, [&] {
        ++ran;
        seen = session().token();
    });
    {
        QObject gone;
        session().whenTokenKnown(&gone, [&] { ran += 100; });
    }
    EXPECT_EQ(ran, 0);
    LateSecretBackend::answerAll(&keyring);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(seen, "tok-stored");
    EXPECT_FALSE(session().tokenPending());
}

TEST_F(UserSessionTest, AKeyringAnswerThatComesAfterASignOutDoesNotSignBackIn)
{
    keyring.values.insert("login_token", "tok-stored");
    storeUser();
    session().restore();
    session().signOut(SignOutReason::rejected);
    LateSecretBackend::answerAll(&keyring);
    EXPECT_FALSE(session().token());
    EXPECT_FALSE(keyring.values.contains("login_token"));
    EXPECT_FALSE(session().isSignedIn());
}

TEST_F(UserSessionTest, SignOutRunsBothSignalsOnceAroundClearingTokenAndUser)
{
    const SignOutReason reasons[] = { SignOutReason::userChoice, SignOutReason::accountDeleted, SignOutReason::rejected,
        SignOutReason::signedInElsewhere };
    for (SignOutReason reason : reasons) {
        SCOPED_TRACE(int(reason));
        events.clear();
        session().signIn("tok");
        storeUser();
        defaults->setString(PersistKeys::loginUser, "alice");
        session().signOut(reason);
        EXPECT_EQ(events,
            (QStringList {
                QStringLiteral("about:%1:user").arg(int(reason)), QStringLiteral("out:%1:nouser").arg(int(reason)) }));
        EXPECT_FALSE(session().token());
        EXPECT_FALSE(session().isSignedIn());
        EXPECT_EQ(session().rememberedAccount(), "alice");
        LateSecretBackend::answerAll(&keyring);
        EXPECT_FALSE(keyring.values.contains("login_token"));
    }
}

// The count the REST client tells a leaving user's calls by: a call made
// while aboutToSignOut runs still belongs to the leaving user, one made from
// signedOut on (the sign-in screen's) to the next.
TEST_F(UserSessionTest, TheSignOutCountChangesAfterTheUserIsClearedAndBeforeSignedOut)
{
    session().signIn("tok");
    storeUser();
    const quint64 before = session().signOutCount();
    std::optional<quint64> during;
    std::optional<quint64> after;
    QObject::connect(
        &session(), &UserSession::aboutToSignOut, listener.get(), [&] { during = session().signOutCount(); });
    QObject::connect(&session(), &UserSession::signedOut, listener.get(), [&] { after = session().signOutCount(); });
    EXPECT_TRUE(session().signOut(SignOutReason::rejected));
    EXPECT_EQ(during, before);
    EXPECT_EQ(after, before + 1);
    EXPECT_FALSE(session().signOut(SignOutReason::rejected)) << "nobody is signed in";
    EXPECT_EQ(session().signOutCount(), before + 1);
}

TEST_F(UserSessionTest, ASignOutDuringASignOutOrWithNobodySignedInDoesNothing)
{
    // A listener that triggers another sign-out (a 401 that arrives while the
    // sign-in screen loads) must not run the listeners again.
    QObject::connect(
        &session(), &UserSession::signedOut, listener.get(), [this] { session().signOut(SignOutReason::rejected); });
    QObject::connect(&session(), &UserSession::aboutToSignOut, listener.get(),
        [this] { session().signOut(SignOutReason::signedInElsewhere); });
    session().signIn("tok");
    storeUser();
    session().signOut(SignOutReason::userChoice);
    EXPECT_EQ(events, (QStringList { "about:0:user", "out:0:nouser" }));
    EXPECT_FALSE(session().isSigningOut());

    events.clear();
    session().signOut(SignOutReason::rejected);
    EXPECT_TRUE(events.isEmpty());
}

// Deleting an account forgets the sign-in remembered for it (the account in
// the form and its password in the keyring); another account remembered on
// this machine, or an ordinary sign-out, keeps it.
TEST_F(UserSessionTest, DeletingAnAccountForgetsItsRememberedSignIn)
{
    struct Case {
        const char* name;
        SignOutReason reason;
        QString remembered;
        bool forgotten;
    };
    const QList<Case> cases {
        { "deleted, by account name", SignOutReason::accountDeleted, "demo", true },
        { "deleted, by mobile", SignOutReason::accountDeleted, "13800000001", true },
        { "deleted, mobile with its code", SignOutReason::accountDeleted, "+86 138-0000-0001", true },
        { "deleted, another account remembered", SignOutReason::accountDeleted, "tester", false },
        { "deleted, another number", SignOutReason::accountDeleted, "13800000002", false },
        { "signed out", SignOutReason::userChoice, "demo", false },
        { "signed out elsewhere", SignOutReason::signedInElsewhere, "demo", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetAll();
        keyring = {};
        secrets.setBackend(std::make_unique<LateSecretBackend>(&keyring));
        secrets.clearCache();
        keyring.values.insert("login_pwd", "kept-pass");
        session().signIn("tok");
        UserBaseModel user;
        user.userId = "42";
        user.account = "demo";
        user.mobile = "13800000001";
        session().setUser(user);
        defaults->setString(PersistKeys::loginUser, c.remembered);
        LateSecretBackend::answerAll(&keyring);

        session().signOut(c.reason);
        LateSecretBackend::answerAll(&keyring);
        EXPECT_EQ(keyring.values.contains("login_pwd"), !c.forgotten);
        EXPECT_EQ(session().rememberedAccount(), c.forgotten ? std::nullopt : std::optional<QString>(c.remembered));
        std::optional<QString> offered;
        session().loadRememberedPassword(nullptr, [&](std::optional<QString> p) { offered = p; });
        LateSecretBackend::answerAll(&keyring);
        EXPECT_EQ(offered.has_value(), !c.forgotten) << "what the sign-in form fills in";
    }
}
