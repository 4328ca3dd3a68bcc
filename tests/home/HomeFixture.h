#pragma once

#include "app/AppDelegate.h"
#include "app/PXGlobalOptionManager.h"
#include "app/ScreenTable.h"
#include "home/HomeToolWindows.h"
#include "home/HomeVC.h"
#include "home/VersionForceAlertView.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Json.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "program/ProgramWiring.h"
#include "records/UserBaseModel.h"
#include "records/UserSession.h"
#include "support/CloseRecorder.h"
#include "support/FakeDesktop.h"
#include "support/Input.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"
#include "support/program/ProgramServerFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPointer>
#include <QUrl>
#include <gtest/gtest.h>

namespace HomeTest {

inline QJsonObject envelope(
    bool ok, const QJsonValue& result = QJsonValue(QJsonValue::Undefined), const QJsonObject& extra = {})
{
    QJsonObject o { { "isSucceed", ok ? "true" : "false" }, { "message", ok ? "" : "参数错误" } };
    if (!result.isUndefined())
        o.insert("result", result);
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

inline QJsonObject version(
    const QString& v, bool enable, bool force, const QString& package = "http://dl.example/app.deb")
{
    return QJsonObject { { "code", 7 }, { "content", "修复了一些问题" }, { "createTime", "2024-01-01" },
        { "enable", enable }, { "isForce", force }, { "package", package }, { "version", v } };
}

inline UserBaseModel user(const QString& id, const QString& avatar = QString())
{
    UserBaseModel u;
    u.account = "acc";
    u.userId = id;
    u.avatarAddress = avatar;
    return u;
}

using TestInput::click;
using TestInput::clickAt;

// A click on the dimmed corner of a card, outside its panel.
inline void clickBackdrop(QWidget* card)
{
    clickAt(card, QPoint(5, 5));
}

// The sign-in screen the sign-out paths put in.
class FakeLogin : public ViewController {
public:
    FakeLogin() { setObjectName("login"); }
};
}

// A fresh program and a main window against a scripted account server,
// with the program's outward hooks (browser, quit, sign-in screen)
// recorded, and the sign-out's listeners: the start of a sign-out and the
// close of the open subtitle window.
class HomeFixture : public ProgramServerFixture {
protected:
    Program& program() override { return harness.program(); }
    // What the home screen is handed: the program's services.
    HomeServices services() { return ProgramWiring::homeServices(program()); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AccountServerFixture::SetUp());
        savedVersion = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion("1.2.9");

        // The program's start-up object listens for sign-outs and shows the
        // sign-in screen.
        window = new WindowHost();
        window->markAsMainWindow();
        program().screens().login = [] { return new HomeTest::FakeLogin(); };
        listener = std::make_unique<QObject>();
        QObject::connect(&program().userSession(), &UserSession::aboutToSignOut, listener.get(),
            [this] { events << "aboutToSignOut:" + tokenState(); });
        WindowHost* subtitles = program().options().translateWindow();
        subtitles->show();
        new CloseRecorder(subtitles, [this] { events << "closeSubtitles"; });
    }

    void TearDown() override
    {
        delete window.data();
        program().toolWindows().reset();
        program().screens() = ScreenTable {};
        listener.reset();
        program().options().reset();
        program().screens().login = {};
        QCoreApplication::setApplicationVersion(savedVersion);
        AccountServerFixture::TearDown();
        TestEnv::spin(300);
    }

    QString tokenState() { return UserBaseModel::stored(program().defaults()) ? "user" : "nouser"; }

    // Scripts the four start-up replies and the version reply with the
    // given bodies (success with empty results unless given).
    void scriptStartup(const QJsonObject& versionResult = HomeTest::version("1.0.0", true, false))
    {
        peer.script("/api/Member/getuserinfo",
            ScriptedReply::json(HomeTest::envelope(true, QJsonObject { { "id", 42 }, { "account", "fresh" } })));
        peer.script("/api/SecretKey/GetDefaultList", ScriptedReply::json(HomeTest::envelope(true, QJsonArray())));
        peer.script("/api/banner/getlist", ScriptedReply::json(HomeTest::envelope(true, QJsonArray())));
        peer.script("/api/SysConfig/GetSysSwitch",
            ScriptedReply::json(HomeTest::envelope(true, QJsonObject { { "gjModel", 2 } })));
        peer.script("/api/sysversion/getversion", ScriptedReply::json(HomeTest::envelope(true, versionResult)));
    }

    // Puts a new home screen into the main window and waits until the
    // replies to its five requests have been handled.
    HomeVC* showHome()
    {
        auto* home = new HomeVC(desktop, services());
        window->setContentController(home);
        window->show();
        EXPECT_TRUE(waitForReplies(5));
        TestEnv::spin(150);
        return home;
    }

    ProgramHarness harness;
    QString savedVersion;
    QPointer<WindowHost> window;
    std::unique_ptr<QObject> listener;
    QStringList events;
    // The browser and the quit of the screens.
    FakeDesktop desktop;
    QList<QUrl>& opened = desktop.openedUrls;
    int& quits = desktop.quits;
};
