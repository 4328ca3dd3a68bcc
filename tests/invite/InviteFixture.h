#pragma once

#include "kit/HomeTipNoView.h"
#include "kit/RemoteImageLoader.h"
#include "kit/TipAlertView.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Json.h"
#include "platform/ui/ViewController.h"
#include "support/AccountServerFixture.h"
#include "support/Envelope.h"
#include "support/FakeDesktop.h"
#include "support/Input.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <gtest/gtest.h>

namespace InviteTest {

inline QJsonObject envelope(bool ok, const QJsonValue& result = QJsonValue(QJsonValue::Undefined))
{
    return TestReply::envelope(ok, result, QStringLiteral("卡号不存在"));
}

inline QJsonObject contact(int type, const QString& value)
{
    return QJsonObject { { "chatType", 0 }, { "icon", "" }, { "id", 1 }, { "isPic", false }, { "title", "t" },
        { "type", type }, { "value", value } };
}

using TestInput::click;
using TestInput::clickAt;

inline QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

// Saves a picture of the widget to the test output folder.
inline void save(QWidget* widget, const QString& name)
{
    TestEnv::spin(80);
    const QImage image = widget->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QDir(TestEnv::outputDir()).filePath(name))) << name.toStdString();
}

}

// A scripted account server and a 980 x 600 host standing in for the home
// window's view: pages are its children, cards are laid over it.
class InviteFixture : public AccountServerFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AccountServerFixture::SetUp());
        endpoints.baseURL = peer.origin();
        endpoints.h5ShareHost = "share.example.test";
        endpoints.productSiteURL = "https://site.example.test/";
        host = new QWidget();
        host->resize(980, 600);
        host->setAutoFillBackground(true);
        QGuiApplication::clipboard()->setText("before");
    }

    void TearDown() override
    {
        TipAlertView::of(*host).sureTip();
        delete host.data();
        AccountServerFixture::TearDown();
        TestEnv::spin(100);
    }

    // The host's alert cards, and the message card's text while it shows.
    TipAlertView& alerts() { return TipAlertView::of(*host); }
    QString alertText()
    {
        HomeTipNoView* alert = alerts().tipView();
        return alert->isVisible() ? alert->tipLab()->text() : QString();
    }

    // Puts a page into the host's page area (right of a 180-point rail,
    // under a 50-point header) and shows it, as the home window does.
    template <typename Page> Page* showPage(Page* page)
    {
        page->setParent(host);
        page->setGeometry(180, 50, 800, 550);
        host->show();
        page->beginAppearance();
        page->show();
        page->endAppearance();
        return page;
    }

    QPointer<QWidget> host;
    // The addresses the pages are handed.
    Endpoints endpoints = Endpoints::fromBuild();
    // The browser the pages open addresses in.
    FakeDesktop desktop;
    // The loader of the pictures the pages show.
    RemoteImageLoader images;
};
