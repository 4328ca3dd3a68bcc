#pragma once

#include "account/AccountServices.h"
#include "app/ScreenTable.h"
#include "kit/HomeTipNoView.h"
#include "kit/ProgressHUD.h"
#include "kit/ProgressIndicatorLayer.h"
#include "kit/TipAlertView.h"
#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Json.h"
#include "platform/core/SecretStore.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "program/ProgramWiring.h"
#include "support/FakeDesktop.h"
#include "support/Input.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"
#include "support/program/ProgramServerFixture.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

// A fresh program, a scripted account server on loopback, the main window
// on screen, and a home screen that is only a marked placeholder.
class AccountFixture : public ProgramServerFixture {
protected:
    Program& program() override { return harness.program(); }
    // What the sign-in screens are handed: the program's services.
    AccountServices services() { return ProgramWiring::accountServices(program()); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AccountServerFixture::SetUp());
        program().screens().home = [] {
            auto* home = new ViewController();
            home->setObjectName(QStringLiteral("HomeVC"));
            return home;
        };
        noticeListener = std::make_unique<QObject>();
        QObject::connect(&program().network(), &FNetworkTool::notice, noticeListener.get(),
            [this](const QString& text) { notices << text; });
        window = std::make_unique<WindowHost>();
        window->markAsMainWindow();
        window->show();
        window->activateWindow();
        // Focus moves only inside the active window.
        TestEnv::waitFor([this] { return QApplication::activeWindow() == window.get(); }, 1000);
        scriptDefaults();
    }

    void TearDown() override
    {
        alerts().sureTip();
        hud().hide(false);
        program().screens().home = {};
        noticeListener.reset();
        program().screens().versionAlert = {};
        window->markAsMainWindow(false);
        window.reset();
        AccountServerFixture::TearDown();
        TestEnv::spin(20);
    }

    static QJsonObject ok(const QJsonValue& result = QJsonValue())
    {
        QJsonObject envelope { { "isSucceed", "true" }, { "message", "" } };
        if (!result.isUndefined())
            envelope.insert("result", result);
        return envelope;
    }
    static QJsonObject rejected(const QString& message)
    {
        return QJsonObject { { "isSucceed", "false" }, { "message", message } };
    }
    static QByteArray pictureBase64(const QColor& color = Qt::darkCyan)
    {
        QImage image(80, 40, QImage::Format_RGB32);
        image.fill(color);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png.toBase64();
    }

    void scriptDefaults()
    {
        peer.script("/api/Member/GetNewCode", ScriptedReply::json(ok(QString::fromLatin1(pictureBase64()))));
        peer.script("/api/LinkUs", ScriptedReply::json(ok(QJsonArray {})));
        peer.script("/api/sysversion/getversion",
            ScriptedReply::json(ok(QJsonObject { { "version", "0.0.1" }, { "enable", true }, { "isForce", false } })));
        peer.script("/api/Member/getuserinfo",
            ScriptedReply::json(
                ok(QJsonObject { { "userId", "u1" }, { "account", "alice" }, { "nickName", "Alice" } })));
        peer.script("/api/Member/NewLogin", ScriptedReply::json(ok(QJsonObject { { "token", "tok-1" } })));
        peer.script("/api/Member/sendcode", ScriptedReply::json(ok()));
        peer.script("/api/Member/SendEmail", ScriptedReply::json(ok()));
    }

    // Puts a screen into the main window as the sign-in flow does.
    template <class T> T* present(T* screen)
    {
        window->setContentController(screen);
        return screen;
    }

    bool contentIs(const QString& className)
    {
        ViewController* content = window->contentController();
        if (!content)
            return false;
        return content->objectName() == className
            || QString::fromLatin1(content->metaObject()->className()) == className;
    }
    bool waitForContent(const QString& className, int ms = 3000)
    {
        return TestEnv::waitFor([&] { return contentIs(className); }, ms);
    }

    // The HUD and the alert cards of the main window.
    ProgressHUD& hud() { return ProgressHUD::over(*window); }
    TipAlertView& alerts() { return TipAlertView::of(*window); }

    // The message of the alert card when it is on screen, else "".
    QString alertMessage()
    {
        HomeTipNoView* card = alerts().tipView();
        if (!card->isAttached() || card->isHidden())
            return QString();
        return card->tipLab()->text();
    }
    void closeAlert() { alerts().sureTip(); }

    // What one confirm click of a form is given, and the tip it must show.
    struct Typed {
        QString account, code, password, confirmation;
        const char* message;
    };
    // Each case typed by fill(form, account, code, password, confirmation),
    // then confirmed: the case's tip shows (check runs while it does) and is
    // closed again.
    template <class Form, class Fill>
    void expectTips(Form* form, std::initializer_list<Typed> cases, Fill fill, const std::function<void()>& check = {})
    {
        for (const Typed& c : cases) {
            fill(form, c.account, c.code, c.password, c.confirmation);
            click(form->loginBtn());
            EXPECT_EQ(alertMessage(), QString::fromUtf8(c.message)) << c.message;
            if (check)
                check();
            closeAlert();
        }
    }

    static void type(QLineEdit* field, const QString& text) { TestInput::type(field, text); }
    static void click(QWidget* view) { TestInput::sendClick(view); }

    static QJsonObject body(const RecordedRequest& request) { return QJsonDocument::fromJson(request.body).object(); }

    ProgramHarness harness;
    std::unique_ptr<WindowHost> window;
    // The browser of the sign-in screens.
    FakeDesktop desktop;
    std::unique_ptr<QObject> noticeListener;
    QStringList notices;
};
