#pragma once

#include "kit/HomeTipNoView.h"
#include "kit/ProgressHUD.h"
#include "kit/RemoteImageLoader.h"
#include "kit/TipAlertView.h"
#include "platform/core/Endpoints.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WindowHost.h"
#include "support/AccountServerFixture.h"
#include "support/Envelope.h"
#include "support/FakeDesktop.h"
#include "support/Input.h"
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

using TestReply::envelope;

inline QJsonObject entry(const QString& title, const QString& value)
{
    return QJsonObject { { "code", "CONTACT" }, { "id", 1 }, { "imageUrl", "" }, { "key", title }, { "parentId", 0 },
        { "platform", 4 }, { "title", title }, { "value", value } };
}

using TestInput::click;
using TestInput::clickAt;

inline void saveShot(QWidget* window, const QString& name)
{
    const QImage image = window->grab().toImage();
    EXPECT_TRUE(image.save(TestEnv::outputDir() + "/" + name)) << name.toStdString();
}
}

// A main window (so the HUD and alert cards have somewhere to show) whose
// content is a plain 1000 x 600 host, against a scripted account server.
class MeFixture : public AccountServerFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AccountServerFixture::SetUp());
        endpoints.baseURL = peer.origin();
        window = new WindowHost();
        window->markAsMainWindow();
        host = new ViewController();
        host->setPreferredContentSize(QSize(1000, 600));
        window->setContentController(host);
        window->resize(1000, 600);
        window->show();
        QGuiApplication::clipboard()->setText("before");
    }

    void TearDown() override
    {
        TipAlertView::of(*window).sureTip();
        ProgressHUD::over(*window).hide(false);
        delete window.data();
        AccountServerFixture::TearDown();
    }

    void layout() { TestEnv::spin(30); }

    // The message of the window's alert card while it shows, else "".
    QString shownAlert()
    {
        HomeTipNoView* alert = TipAlertView::of(*window).tipView();
        return alert && alert->isAttached() && alert->isVisible() ? alert->tipLab()->text() : QString();
    }

    QPointer<WindowHost> window;
    QPointer<ViewController> host;
    // The addresses the page and its cards are handed: the account server
    // is the peer.
    Endpoints endpoints = Endpoints::fromBuild();
    // The file panels and browser of the pages.
    FakeDesktop desktop;
    // The loader of the avatars and code pictures the pages show.
    RemoteImageLoader images;
};
