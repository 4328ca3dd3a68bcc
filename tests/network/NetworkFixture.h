#pragma once

#include "app/AppRegistry.h"
#include "network/FNetworkTool.h"
#include "network/FRequestEncoding.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Log.h"
#include "platform/core/Queue.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "support/ScriptedHttpPeer.h"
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

// A scripted account server on loopback, the main window, and the hooks of
// the sign-out and the notices recorded in one event list.
class NetworkFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestEnv::resetDefaults();
        ASSERT_TRUE(peer.start());
        savedEndpoints = TestEnv::aimAccountServerAt(peer.origin());
        FNetworkTool::shared().setTimeouts(20000, 60000);

        window = std::make_unique<WindowHost>();
        window->setContentController(new ViewController());
        WindowHost::setMainWindow(window.get());

        clock.start();
        AppRegistry::setNoticePresenter([this](const QString& text) {
            events << QStringLiteral("notice:") + text;
            noticeTimes << clock.elapsed();
        });
        AppRegistry::setLiveSessionStopper([this] { events << QStringLiteral("stopLive"); });
        AppRegistry::setTranslateWindowCloser([this] { events << QStringLiteral("closeTranslate"); });
        AppRegistry::setLoginFactory([this] {
            events << QStringLiteral("makeLogin");
            auto* login = new ViewController();
            login->setObjectName(QStringLiteral("LoginVC"));
            return login;
        });
    }

    void TearDown() override
    {
        AppRegistry::setNoticePresenter(nullptr);
        AppRegistry::setLiveSessionStopper(nullptr);
        AppRegistry::setTranslateWindowCloser(nullptr);
        AppRegistry::setLoginFactory(nullptr);
        WindowHost::setMainWindow(nullptr);
        window.reset();
        Endpoints::instance() = savedEndpoints;
        FNetworkTool::shared().setTimeouts(20000, 60000);
        // Let late notices and deletions of this test run out.
        TestEnv::spin(20);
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

    CallResult call(const QString& path, const QString& method = QStringLiteral("GET"), const QJsonObject& parameters = {})
    {
        CallResult result;
        FNetworkTool::shared().request(path, method, parameters, recorder(result));
        EXPECT_TRUE(TestEnv::waitFor([&] { return result.calls > 0; }, 10000)) << path.toStdString();
        return result;
    }

    bool signedOut() const { return events.contains(QStringLiteral("makeLogin")); }
    QStringList notices() const { return events.filter(QStringLiteral("notice:")); }

    ScriptedHttpPeer peer;
    Endpoints savedEndpoints;
    std::unique_ptr<WindowHost> window;
    QStringList events;
    QList<qint64> noticeTimes;
    QElapsedTimer clock;
};
