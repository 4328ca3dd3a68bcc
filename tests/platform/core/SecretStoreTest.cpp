#include "platform/core/SecretStore.h"

#include "support/LateSecretBackend.h"
#include "support/PrivateKeyring.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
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
// answer: with no session bus, a bus where nothing serves the Secret Service
// nor can be started for it, or a keyring daemon on the bus that has no
// collection to keep the secret in (and refuses it at once, although it holds
// its name on the bus), the keyring answers at once that it kept nothing, so
// that the caller may fall back. (A keyring the bus starts on demand that
// first asks for a password is waited for instead.)
TEST(SecretStore, AMissingKeyringAnswersThatItKeptNothing)
{
    PrivateKeyring noKeyring(PrivateKeyring::Daemon::none);
    ASSERT_TRUE(noKeyring.isRunning()) << noKeyring.error().toStdString();
    PrivateKeyring noCollection(PrivateKeyring::Daemon::withoutCollection);
    ASSERT_TRUE(noCollection.isRunning()) << noCollection.error().toStdString();
    QTemporaryDir missing;
    struct Case {
        const char* name;
        QString bus;
    } cases[] = {
        { "no session bus", QStringLiteral("unix:path=") + missing.filePath("no-bus") },
        { "no Secret Service on the bus", noKeyring.busAddress() },
        { "a keyring daemon without a collection", noCollection.busAddress() },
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

namespace {
const char* const kStoppedChild = "PX_SECRET_STORE_STOPPED_CHILD";

std::optional<QString> loadNow(SecretStore& store, const QString& key)
{
    std::optional<std::optional<QString>> loaded;
    store.load(key, nullptr, [&](std::optional<QString> v) { loaded = v; });
    // A guard against a hang only: the parent continues the keyring.
    EXPECT_TRUE(TestEnv::waitFor([&] { return loaded.has_value(); }, 240000));
    return loaded.value_or(std::nullopt);
}

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}
}

// The child: a value kept in the desktop keyring, then, once the parent has
// stopped the keyring daemon (it makes the file the variable names), the
// value read back and a second one written; what came is said once both
// calls are answered.
TEST(DISABLED_SecretStoreChild, AcrossAStoppedKeyring)
{
    ASSERT_TRUE(qEnvironmentVariableIsSet(kStoppedChild));
    SecretStore store;
    store.setBackend(SecretStore::makeKeychainBackend());
    std::optional<bool> stored;
    store.write("k", "kept before the stop", nullptr, [&](bool ok) { stored = ok; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return stored.has_value(); }, 30000));
    ASSERT_TRUE(*stored);
    say("READY");
    ASSERT_TRUE(TestEnv::waitFor([] { return QFile::exists(qEnvironmentVariable(kStoppedChild)); }, 60000));

    store.clearCache();
    std::optional<std::optional<QString>> loaded;
    store.load("k", nullptr, [&](std::optional<QString> v) { loaded = v; });
    stored.reset();
    store.write("k2", "written while stopped", nullptr, [&](bool ok) { stored = ok; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return loaded.has_value() && stored.has_value(); }, 240000));
    say(QStringLiteral("LOADED %1 STORED %2").arg(loaded->value_or("none"), *stored ? "yes" : "no"));
    store.clearCache();
    say(QStringLiteral("READ AGAIN %1").arg(loadNow(store, "k2").value_or("none")));
}

// A keyring daemon stopped (SIGSTOP) longer than the bus waits for an answer
// (libsecret's D-Bus calls give up after 25 s and report "Timeout was
// reached", as a missing keyring reports its failure): the read is asked
// again, and neither it nor the write behind it answers as failed; once the
// daemon goes on, both are answered as a running keyring answers them.
TEST(SecretStore, AKeyringStoppedPastTheBusTimeIsAskedAgainUntilItAnswers)
{
    PrivateKeyring keyring;
    ASSERT_TRUE(keyring.isRunning()) << keyring.error().toStdString();
    QTemporaryDir dir;
    const QString go = dir.filePath("stopped");
    QProcess child;
    QProcessEnvironment env = keyring.environment(QProcessEnvironment::systemEnvironment());
    env.insert(kStoppedChild, go);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { "--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_SecretStoreChild.AcrossAStoppedKeyring" });
    QString out;
    const auto waitForText = [&](const QString& text, int ms) {
        return TestEnv::waitFor(
                   [&] {
                       child.waitForReadyRead(10);
                       out += QString::fromUtf8(child.readAll());
                       return out.contains(text) || child.state() == QProcess::NotRunning;
                   },
                   ms)
            && out.contains(text);
    };
    ASSERT_TRUE(waitForText("READY", 60000)) << out.toStdString();
    ASSERT_TRUE(keyring.stop());
    QFile(go).open(QIODevice::WriteOnly);
    // The bus gives up on the read after 25 s; a guard against a hang only.
    const bool askedAgain = waitForText("keyring did not answer a read", 180000);
    const bool answeredWhileStopped = out.contains("LOADED");
    ASSERT_TRUE(keyring.resume());
    ASSERT_TRUE(askedAgain) << out.toStdString();
    EXPECT_FALSE(answeredWhileStopped) << out.toStdString();
    EXPECT_TRUE(waitForText("READ AGAIN", 120000)) << out.toStdString();
    EXPECT_TRUE(child.waitForFinished(30000));
    out += QString::fromUtf8(child.readAll());
    EXPECT_TRUE(out.contains("LOADED kept before the stop STORED yes")) << out.toStdString();
    EXPECT_TRUE(out.contains("READ AGAIN written while stopped")) << out.toStdString();
    EXPECT_FALSE(out.contains("refused")) << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    const QRegularExpressionMatch waited
        = QRegularExpression(QStringLiteral("did not answer a read within (\\d+) ms")).match(out);
    if (waited.hasMatch())
        std::printf("the bus gave up on the read after %s ms\n", qPrintable(waited.captured(1)));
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
