#include "records/UserSession.h"

#include "platform/core/Defaults.h"
#include "platform/core/SecretStore.h"
#include "records/PersistKeys.h"
#include "support/LateSecretBackend.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

// The session against a keyring that answers only when the test says so.
class UserSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestEnv::resetDefaults();
        SecretStore::instance().setBackend(std::make_unique<LateSecretBackend>(&keyring));
        listener = std::make_unique<QObject>();
        QObject::connect(
            &UserSession::shared(), &UserSession::aboutToSignOut, listener.get(), [this](SignOutReason reason) {
                events << QStringLiteral("about:%1:%2")
                              .arg(int(reason))
                              .arg(UserSession::shared().isSignedIn() ? "user" : "nouser");
            });
        QObject::connect(&UserSession::shared(), &UserSession::signedOut, listener.get(), [this](SignOutReason reason) {
            events << QStringLiteral("out:%1:%2")
                          .arg(int(reason))
                          .arg(UserSession::shared().isSignedIn() ? "user" : "nouser");
        });
    }
    void TearDown() override
    {
        listener.reset();
        TestEnv::resetDefaults();
    }
    static void storeUser(const QString& id = "42")
    {
        UserBaseModel user;
        user.userId = id;
        UserSession::shared().setUser(user);
    }
    static QByteArray fileText()
    {
        QFile file(Defaults::instance().filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    LateSecretBackend::State keyring;
    std::unique_ptr<QObject> listener;
    QStringList events;
};

TEST_F(UserSessionTest, SignInUsesTheTokenAtOnceWhileTheKeyringHasNotAnswered)
{
    QElapsedTimer clock;
    clock.start();
    UserSession::shared().signIn("tok-1");
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_EQ(UserSession::shared().token(), "tok-1");
    EXPECT_FALSE(UserSession::shared().tokenPending());
    EXPECT_EQ(keyring.calls, QStringList { "write:login_token" });
    LateSecretBackend::answerAll(&keyring);
    EXPECT_EQ(keyring.values.value("login_token"), "tok-1");
    EXPECT_FALSE(fileText().contains("tok-1"));
}

TEST_F(UserSessionTest, ARefusedKeyringKeepsTheTokenInTheFileAndDropsTheEarlierOne)
{
    keyring.values.insert("login_token", "tok-of-alice");
    keyring.values.insert("login_pwd", "alice-pass");
    keyring.refuseWrites = true;
    UserSession::shared().signIn("tok-of-bob");
    UserSession::shared().remember("bob", "bob-pass");
    LateSecretBackend::answerAll(&keyring);
    EXPECT_EQ(UserSession::shared().token(), "tok-of-bob");
    EXPECT_FALSE(keyring.values.contains("login_token"));
    EXPECT_FALSE(keyring.values.contains("login_pwd"));
    EXPECT_TRUE(fileText().contains("tok-of-bob"));
    EXPECT_FALSE(fileText().contains("bob-pass"));
    EXPECT_EQ(UserSession::shared().rememberedAccount(), "bob");

    // The next start takes the token from the file without the keyring.
    UserSession::shared().clearToken();
    Defaults::instance().setString(PersistKeys::loginToken, "tok-of-bob");
    storeUser();
    UserSession::shared().restore();
    EXPECT_EQ(UserSession::shared().token(), "tok-of-bob");
    EXPECT_FALSE(UserSession::shared().tokenPending());
}

// A keyring whose write never answers (a password prompt nobody types): once
// the answer time passed, the token is kept in the file, later keyring
// calls no longer wait, and the next start finds the token.
TEST_F(UserSessionTest, AKeyringWriteThatNeverAnswersFallsBackToTheFile)
{
    SecretStore::instance().setAnswerTimeout(150);
    storeUser();
    QElapsedTimer clock;
    clock.start();
    UserSession::shared().signIn("tok-stalled");
    EXPECT_EQ(UserSession::shared().token(), "tok-stalled");
    EXPECT_FALSE(fileText().contains("tok-stalled"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return fileText().contains("tok-stalled"); }, 3000));
    EXPECT_GE(clock.elapsed(), 140);
    EXPECT_TRUE(SecretStore::instance().unresponsive());
    EXPECT_EQ(keyring.calls, QStringList { "write:login_token" });
    EXPECT_TRUE(TestEnv::waitFor([] { return !SecretStore::instance().busy(); }, 1000));

    // A late answer changes nothing.
    LateSecretBackend::answerAll(&keyring);
    EXPECT_TRUE(fileText().contains("tok-stalled"));

    // The next start: the token comes from the file, with the user still
    // stored and nothing waiting on the keyring.
    SecretStore::instance().setBackend(std::make_unique<LateSecretBackend>(&keyring));
    SecretStore::instance().setAnswerTimeout(150);
    UserSession::shared().restore();
    EXPECT_EQ(UserSession::shared().token(), "tok-stalled");
    EXPECT_FALSE(UserSession::shared().tokenPending());
    EXPECT_TRUE(events.isEmpty());
    SecretStore::instance().setAnswerTimeout(SecretStore::kDefaultAnswerTimeoutMs);
}

// A stored user whose token the keyring does not have, or does not give in
// time, is signed out once, so that nothing goes out without the token.
TEST_F(UserSessionTest, RestoreWithoutAStoredTokenSignsTheUserOut)
{
    SecretStore::instance().setAnswerTimeout(150);
    for (const bool answers : { true, false }) {
        SCOPED_TRACE(answers ? "no token in the keyring" : "keyring never answers");
        events.clear();
        storeUser();
        SecretStore::instance().setBackend(std::make_unique<LateSecretBackend>(&keyring));
        SecretStore::instance().setAnswerTimeout(150);
        keyring = {};
        UserSession::shared().restore();
        bool ran = false;
        UserSession::shared().whenTokenKnown(nullptr, [&] { ran = true; });
        if (answers)
            LateSecretBackend::answerAll(&keyring);
        ASSERT_TRUE(TestEnv::waitFor([&] { return ran; }, 3000));
        EXPECT_FALSE(UserSession::shared().isSignedIn());
        EXPECT_FALSE(UserSession::shared().token().has_value());
        EXPECT_EQ(events, QStringList({ "about:4:user", "out:4:nouser" }));
    }
    SecretStore::instance().setAnswerTimeout(SecretStore::kDefaultAnswerTimeoutMs);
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
        TestEnv::resetDefaults();
        SecretStore::instance().setBackend(std::make_unique<LateSecretBackend>(&keyring));
        keyring = {};
        SecretStore::instance().clearCache();
        keyring.values.insert("login_pwd", "kept-pass");
        if (c.userStored)
            storeUser();
        if (c.accountRemembered)
            Defaults::instance().setString(PersistKeys::loginUser, "bob");
        UserSession::shared().clearToken();
        std::optional<QString> password;
        int answers = 0;
        UserSession::shared().loadRememberedPassword(nullptr, [&](std::optional<QString> p) {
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
    SecretStore::instance().clearCache();
    UserSession::shared().restore();
    EXPECT_TRUE(UserSession::shared().tokenPending());
    EXPECT_FALSE(UserSession::shared().token());
    int ran = 0;
    std::optional<QString> seen;
    UserSession::shared().whenTokenKnown(nullptr, [&] {
        ++ran;
        seen = UserSession::shared().token();
    });
    {
        QObject gone;
        UserSession::shared().whenTokenKnown(&gone, [&] { ran += 100; });
    }
    EXPECT_EQ(ran, 0);
    LateSecretBackend::answerAll(&keyring);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(seen, "tok-stored");
    EXPECT_FALSE(UserSession::shared().tokenPending());
}

TEST_F(UserSessionTest, AKeyringAnswerThatComesAfterASignOutDoesNotSignBackIn)
{
    keyring.values.insert("login_token", "tok-stored");
    storeUser();
    UserSession::shared().restore();
    UserSession::shared().signOut(SignOutReason::rejected);
    LateSecretBackend::answerAll(&keyring);
    EXPECT_FALSE(UserSession::shared().token());
    EXPECT_FALSE(keyring.values.contains("login_token"));
    EXPECT_FALSE(UserSession::shared().isSignedIn());
}

TEST_F(UserSessionTest, SignOutRunsBothSignalsOnceAroundClearingTokenAndUser)
{
    const SignOutReason reasons[] = { SignOutReason::userChoice, SignOutReason::accountDeleted, SignOutReason::rejected,
        SignOutReason::signedInElsewhere };
    for (SignOutReason reason : reasons) {
        SCOPED_TRACE(int(reason));
        events.clear();
        UserSession::shared().signIn("tok");
        storeUser();
        Defaults::instance().setString(PersistKeys::loginUser, "alice");
        UserSession::shared().signOut(reason);
        EXPECT_EQ(events,
            (QStringList {
                QStringLiteral("about:%1:user").arg(int(reason)), QStringLiteral("out:%1:nouser").arg(int(reason)) }));
        EXPECT_FALSE(UserSession::shared().token());
        EXPECT_FALSE(UserSession::shared().isSignedIn());
        EXPECT_EQ(UserSession::shared().rememberedAccount(), "alice");
        LateSecretBackend::answerAll(&keyring);
        EXPECT_FALSE(keyring.values.contains("login_token"));
    }
}

TEST_F(UserSessionTest, ASignOutDuringASignOutOrWithNobodySignedInDoesNothing)
{
    // A listener that triggers another sign-out (a 401 that arrives while the
    // sign-in screen loads) must not run the listeners again.
    QObject::connect(&UserSession::shared(), &UserSession::signedOut, listener.get(),
        [] { UserSession::shared().signOut(SignOutReason::rejected); });
    QObject::connect(&UserSession::shared(), &UserSession::aboutToSignOut, listener.get(),
        [] { UserSession::shared().signOut(SignOutReason::signedInElsewhere); });
    UserSession::shared().signIn("tok");
    storeUser();
    UserSession::shared().signOut(SignOutReason::userChoice);
    EXPECT_EQ(events, (QStringList { "about:0:user", "out:0:nouser" }));
    EXPECT_FALSE(UserSession::shared().isSigningOut());

    events.clear();
    UserSession::shared().signOut(SignOutReason::rejected);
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
        TestEnv::resetDefaults();
        keyring = {};
        SecretStore::instance().setBackend(std::make_unique<LateSecretBackend>(&keyring));
        SecretStore::instance().clearCache();
        keyring.values.insert("login_pwd", "kept-pass");
        UserSession::shared().signIn("tok");
        UserBaseModel user;
        user.userId = "42";
        user.account = "demo";
        user.mobile = "13800000001";
        UserSession::shared().setUser(user);
        Defaults::instance().setString(PersistKeys::loginUser, c.remembered);
        LateSecretBackend::answerAll(&keyring);

        UserSession::shared().signOut(c.reason);
        LateSecretBackend::answerAll(&keyring);
        EXPECT_EQ(keyring.values.contains("login_pwd"), !c.forgotten);
        EXPECT_EQ(UserSession::shared().rememberedAccount(),
            c.forgotten ? std::nullopt : std::optional<QString>(c.remembered));
        std::optional<QString> offered;
        UserSession::shared().loadRememberedPassword(nullptr, [&](std::optional<QString> p) { offered = p; });
        LateSecretBackend::answerAll(&keyring);
        EXPECT_EQ(offered.has_value(), !c.forgotten) << "what the sign-in form fills in";
    }
}
