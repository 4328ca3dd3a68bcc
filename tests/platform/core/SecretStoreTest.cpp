#include "platform/core/SecretStore.h"

#include "support/LateSecretBackend.h"
#include "support/PrivateKeyring.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

// Against the session's real keyring (scripts/test-env starts an unlocked one).
TEST(SecretStore, KeyringRoundTrip)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no session bus";
    SecretStore store;
    store.setBackend(SecretStore::makeKeychainBackend());
    const QString key = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::optional<bool> stored;
    store.write(key, QStringLiteral("s3cret-value"), nullptr, [&](bool ok) { stored = ok; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return stored.has_value(); }, 30000));
    ASSERT_TRUE(*stored);

    store.clearCache();
    std::optional<std::optional<QString>> loaded;
    store.load(key, nullptr, [&](std::optional<QString> v) { loaded = v; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return loaded.has_value(); }, 30000));
    EXPECT_EQ(*loaded, QStringLiteral("s3cret-value"));

    store.remove(key);
    ASSERT_TRUE(TestEnv::waitFor([&] { return !store.busy(); }, 30000));
    store.clearCache();
    loaded.reset();
    store.load(key, nullptr, [&](std::optional<QString> v) { loaded = v; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return loaded.has_value(); }, 30000));
    EXPECT_FALSE(loaded->has_value());
    store.setBackend(SecretStore::makeMemoryBackend());
}

namespace {
const char* const kMissingChild = "PX_SECRET_STORE_CHILD";
}

// The child: one write and one read through the desktop keyring, with
// whatever session bus it was given.
TEST(DISABLED_SecretStoreChild, WriteAndRead)
{
    ASSERT_TRUE(qEnvironmentVariableIsSet(kMissingChild));
    SecretStore store;
    store.setBackend(SecretStore::makeKeychainBackend());
    std::optional<bool> stored;
    store.write("probe", "v", nullptr, [&](bool ok) { stored = ok; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return stored.has_value(); }, 30000));
    store.clearCache();
    std::optional<std::optional<QString>> loaded;
    store.load("probe", nullptr, [&](std::optional<QString> v) { loaded = v; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return loaded.has_value(); }, 30000));
    std::printf("STORED %s LOADED %s\n", *stored ? "yes" : "no", loaded->has_value() ? "yes" : "no");
}

// A desktop without a keyring is told apart from a slow keyring by its
// answer: with no session bus, or a bus where nothing serves the Secret
// Service nor can be started for it, the keyring answers at once that it
// kept nothing, so that the caller may fall back. (A keyring the bus starts
// on demand that first asks for a password is waited for instead.)
TEST(SecretStore, AMissingKeyringAnswersThatItKeptNothing)
{
    PrivateKeyring noKeyring(PrivateKeyring::Daemon::none);
    ASSERT_TRUE(noKeyring.isRunning()) << noKeyring.error().toStdString();
    QTemporaryDir missing;
    struct Case {
        const char* name;
        QString bus;
    } cases[] = {
        { "no session bus", QStringLiteral("unix:path=") + missing.filePath("no-bus") },
        { "no Secret Service on the bus", noKeyring.busAddress() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", c.bus);
        env.insert(kMissingChild, "1");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
            { "--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_SecretStoreChild.WriteAndRead" });
        // A guard against a hang only.
        const bool ended = child.waitForFinished(90000);
        const QString out = QString::fromUtf8(child.readAll());
        ASSERT_TRUE(ended) << out.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("STORED no LOADED no")) << out.toStdString();
    }
}

class SecretStoreLate : public ::testing::Test {
protected:
    void SetUp() override { store.setBackend(std::make_unique<LateSecretBackend>(&keyring)); }
    LateSecretBackend::State keyring;
    SecretStore store;
};

TEST_F(SecretStoreLate, WritesAndRemovalsChangeTheValueInMemoryAtOnce)
{
    store.write("k", "v1");
    EXPECT_EQ(store.cached("k"), "v1");
    store.remove("k");
    EXPECT_TRUE(store.isLoaded("k"));
    EXPECT_FALSE(store.cached("k").has_value());
    // Nothing waited for the keyring (it answers only when told).
    EXPECT_TRUE(store.busy());
    // The keyring gets the calls one at a time, in order.
    EXPECT_EQ(keyring.calls, QStringList { "write:k" });
    LateSecretBackend::answerNext(&keyring);
    EXPECT_EQ(keyring.calls, (QStringList { "write:k", "remove:k" }));
    LateSecretBackend::answerAll(&keyring);
    EXPECT_FALSE(store.busy());
    EXPECT_FALSE(keyring.values.contains("k"));
}

TEST_F(SecretStoreLate, ALateReadDoesNotBringBackAnOlderValue)
{
    keyring.values.insert("k", "old");
    std::optional<std::optional<QString>> loaded;
    store.load("k", nullptr, [&](std::optional<QString> v) { loaded = v; });
    EXPECT_FALSE(loaded.has_value());
    store.write("k", "new");
    LateSecretBackend::answerNext(&keyring); // the read answers "old"
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, "new");
    EXPECT_EQ(store.cached("k"), "new");
    LateSecretBackend::answerAll(&keyring);
    EXPECT_EQ(keyring.values.value("k"), "new");
}

TEST_F(SecretStoreLate, AnswersAfterTheCallerOrTheBackendIsGoneAreDropped)
{
    keyring.values.insert("k", "v");
    int calls = 0;
    {
        QObject context;
        store.load("k", &context, [&](std::optional<QString>) { ++calls; });
    }
    LateSecretBackend::answerAll(&keyring);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(store.cached("k"), "v");

    // A replaced backend's answer changes nothing and does not stall the queue.
    store.clearCache();
    store.load("k", nullptr, [&](std::optional<QString>) { ++calls; });
    LateSecretBackend::State second;
    store.setBackend(std::make_unique<LateSecretBackend>(&second));
    LateSecretBackend::answerAll(&keyring);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(store.isLoaded("k"));
    store.write("k2", "x");
    EXPECT_EQ(second.calls, QStringList { "write:k2" });
    LateSecretBackend::answerAll(&second);
}

TEST_F(SecretStoreLate, AFailedReadIsAskedAgainLater)
{
    keyring.failReads = true;
    store.load("k", nullptr, {});
    LateSecretBackend::answerAll(&keyring);
    EXPECT_FALSE(store.isLoaded("k"));
    keyring.failReads = false;
    keyring.values.insert("k", "v");
    std::optional<QString> got;
    store.load("k", nullptr, [&](std::optional<QString> v) { got = v; });
    LateSecretBackend::answerAll(&keyring);
    EXPECT_EQ(got, "v");
}

// A keyring that is slow is waited for: nothing concludes a call but its
// answer, the calls after it wait in order, and the wait is announced once.
TEST_F(SecretStoreLate, ACallWaitsForItsAnswerWithoutEnd)
{
    store.setSlowAfter(50);
    int slow = 0;
    QObject::connect(&store, &SecretStore::slow, &store, [&] { ++slow; });
    keyring.values.insert("k", "v");
    std::optional<std::optional<QString>> loaded;
    store.load("k", nullptr, [&](std::optional<QString> v) { loaded = v; });
    std::optional<bool> stored;
    store.write("k2", "w", nullptr, [&](bool ok) { stored = ok; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return slow > 0; }, 30000));
    TestEnv::spin(100);
    EXPECT_EQ(slow, 1);
    EXPECT_FALSE(loaded.has_value());
    EXPECT_FALSE(stored.has_value());
    EXPECT_FALSE(store.isLoaded("k"));
    EXPECT_EQ(keyring.calls, QStringList { "read:k" });

    LateSecretBackend::answerAll(&keyring);
    EXPECT_EQ(loaded, std::optional<QString>("v"));
    EXPECT_EQ(stored, true);
    EXPECT_EQ(keyring.values.value("k2"), "w");
    EXPECT_FALSE(store.busy());
    store.setSlowAfter(SecretStore::kDefaultSlowAfterMs);
}

TEST(SecretStore, ImmediateBackendsAnswerBeforeTheCallReturns)
{
    SecretStore store;
    store.setBackend(SecretStore::makeMemoryBackend());
    std::optional<bool> stored;
    store.write("k", "v", nullptr, [&](bool ok) { stored = ok; });
    EXPECT_EQ(stored, true);
    EXPECT_FALSE(store.busy());
    store.setBackend(SecretStore::makeUnavailableBackend());
    store.write("k", "v", nullptr, [&](bool ok) { stored = ok; });
    EXPECT_EQ(stored, false);
    // Kept in memory for this session all the same.
    EXPECT_EQ(store.cached("k"), "v");
    store.setBackend(SecretStore::makeMemoryBackend());
}
