#pragma once

#include "kit/HomeTipNoView.h"
#include "kit/ProgressHUD.h"
#include "kit/TipAlertView.h"
#include "platform/core/Endpoints.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "support/ScriptedHttpPeer.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <gtest/gtest.h>

namespace MeTest {

inline QJsonObject envelope(bool ok, const QJsonValue& result = QJsonValue(QJsonValue::Undefined))
{
    QJsonObject o { { "isSucceed", ok ? "true" : "false" }, { "message", ok ? "" : "参数错误" } };
    if (!result.isUndefined())
        o.insert("result", result);
    return o;
}

inline QJsonObject entry(const QString& title, const QString& value)
{
    return QJsonObject { { "code", "CONTACT" }, { "id", 1 }, { "imageUrl", "" }, { "key", title }, { "parentId", 0 },
        { "platform", 4 }, { "title", title }, { "value", value } };
}

// A press and release delivered to the deepest widget at the view's point,
// ignored events travelling up, as the window system does.
inline void clickAt(QWidget* view, const QPoint& at)
{
    QWidget* top = view->window();
    const QPoint pos = view->mapTo(top, at);
    QWidget* target = top->childAt(pos);
    if (!target)
        target = top;
    const QPointF local = target->mapFrom(top, pos);
    const QPointF global = target->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

inline void click(QWidget* view)
{
    clickAt(view, view->rect().center());
}

inline QString shownAlert()
{
    HomeTipNoView* alert = TipAlertView::shared().tipView();
    return alert && alert->isAttached() && alert->isVisible() ? alert->tipLab()->text() : QString();
}

inline void saveShot(QWidget* window, const QString& name)
{
    const QImage image = window->grab().toImage();
    EXPECT_TRUE(image.save(TestEnv::outputDir() + "/" + name)) << name.toStdString();
}
}

// A main window (so the HUD and alert cards have somewhere to show) whose
// content is a plain 1000 x 600 host, against a scripted account server.
class MeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestEnv::resetDefaults();
        ASSERT_TRUE(peer.start());
        saved = TestEnv::aimAccountServerAt(peer.origin());
        window = new WindowHost();
        WindowHost::setMainWindow(window);
        host = new ViewController();
        host->setPreferredContentSize(QSize(1000, 600));
        window->setContentController(host);
        window->resize(1000, 600);
        window->show();
        QGuiApplication::clipboard()->setText("before");
    }

    void TearDown() override
    {
        TipAlertView::shared().sureTip();
        ProgressHUD::shared().hide(false);
        delete window.data();
        WindowHost::setMainWindow(nullptr);
        Endpoints::instance() = saved;
    }

    void layout() { TestEnv::spin(30); }

    ScriptedHttpPeer peer;
    Endpoints saved;
    QPointer<WindowHost> window;
    QPointer<ViewController> host;
};
