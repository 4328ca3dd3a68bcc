#include "platform/core/SecretStore.h"

#include <QUuid>
#include <gtest/gtest.h>

// Against the session's real keyring (scripts/test-env starts an unlocked one).
TEST(SecretStore, KeyringRoundTrip)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no session bus";
    SecretStore& store = SecretStore::instance();
    store.setBackend(SecretStore::makeKeychainBackend());
    ASSERT_TRUE(store.available());
    const QString key = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_TRUE(store.write(key, QStringLiteral("s3cret-value")));
    store.clearCache();
    EXPECT_EQ(store.read(key), QStringLiteral("s3cret-value"));
    store.remove(key);
    store.clearCache();
    EXPECT_FALSE(store.read(key).has_value());
    store.setBackend(SecretStore::makeMemoryBackend());
}
