#pragma once

#include "network/FNetworkTool.h"
#include "network/FRequestEncoding.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Log.h"
#include "platform/core/Queue.h"
#include "platform/core/SecretStore.h"
#include "records/UserSession.h"
#include "support/AccountServerFixture.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// What one completion received.
struct CallResult {
    int calls = 0;
    FResponseStatus status = FResponseStatus::failure;
    Json json;
    QString message;
    bool onMainThread = false;
};

// A scripted account server on loopback and a REST client of this test's own
// (its session over the test's settings file and an in-memory keyring, its
// endpoints aimed at the server), with the notices and the session's sign-out
// signals recorded in one event list.
class NetworkFixture : public AccountServerFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AccountServerFixture::SetUp());
        defaults = std::make_unique<Defaults>();
        secrets.setBackend(SecretStore::makeMemoryBackend());
        endpoints = Endpoints::fromBuild();
        endpoints.baseURL = peer.origin();
        endpoints.testServerURL.clear();
        users = std::make_unique<UserSession>(*defaults, secrets);
        network = std::make_unique<FNetworkTool>(*users, endpoints);

        clock.start();
        listener = std::make_unique<QObject>();
        QObject::connect(network.get(), &FNetworkTool::notice, listener.get(), [this](const QString& text) {
            events << QStringLiteral("notice:") + text;
            noticeTimes << clock.elapsed();
        });
        QObject::connect(users.get(), &UserSession::aboutToSignOut, listener.get(),
            [this](SignOutReason) { events << QStringLiteral("aboutToSignOut"); });
        QObject::connect(users.get(), &UserSession::signedOut, listener.get(),
            [this](SignOutReason reason) { events << QStringLiteral("signedOut:") + signOutReasonName(reason); });
    }

    void TearDown() override
    {
        listener.reset();
        AccountServerFixture::TearDown();
        // Let late notices and deletions of this test run out.
        TestEnv::spin(20);
        network.reset();
        users.reset();
    }

    FCompletion recorder(CallResult& result)
    {
        return [this, &result](FResponseStatus status, const Json& json, const QString& message) {
            ++result.calls;
            result.status = status;
            result.json = json;
            result.message = message;
            result.onMainThread = Queue::isMainThread();
            events << QStringLiteral("completion");
        };
    }

    CallResult call(
        const QString& path, const QString& method = QStringLiteral("GET"), const QJsonObject& parameters = {})
    {
        CallResult result;
        network->request(path, method, parameters, recorder(result));
        EXPECT_TRUE(TestEnv::waitFor([&] { return result.calls > 0; }, 30000)) << path.toStdString();
        return result;
    }

    // Waits until the notice and the sign-out a call is to bring have come
    // (those asked for), then longer than a notice takes to come (a quarter
    // second), so that one that should not come would have come.
    void waitForAftermath(bool notice, bool signOut)
    {
        EXPECT_TRUE(
            TestEnv::waitFor([&] { return (!notice || !notices().isEmpty()) && (!signOut || signedOut()); }, 30000))
            << events.join(", ").toStdString();
        TestEnv::spin(400);
    }

    bool signedOut() const { return !events.filter(QStringLiteral("signedOut:")).isEmpty(); }
    QStringList notices() const { return events.filter(QStringLiteral("notice:")); }

    std::unique_ptr<Defaults> defaults;
    SecretStore secrets;
    Endpoints endpoints;
    std::unique_ptr<UserSession> users;
    std::unique_ptr<FNetworkTool> network;
    std::unique_ptr<QObject> listener;
    QStringList events;
    QList<qint64> noticeTimes;
    QElapsedTimer clock;
};
