#include "app/GuideVC.h"
#include "app/Web1ViewVC.h"
#include "app/WebViewVC.h"
#include "platform/ui/WindowHost.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {
QString shownText(ViewController* vc)
{
    auto* browser = vc->findChild<QTextBrowser*>(QStringLiteral("document"));
    return browser ? browser->toPlainText() : QString();
}
}

// The bundled documents are linked into the program and shown in full.
TEST(AgreementDocuments, EachWindowShowsItsDocument)
{
    const struct {
        ViewController* vc;
        const char* heading;
        const char* phrase;
    } cases[] = {
        { new WebViewVC(), "用户协议", "账号" },
        { new Web1ViewVC(), "隐私政策", "我们收集的信息" },
    };
    for (const auto& c : cases) {
        const QString text = shownText(c.vc);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.heading))) << c.heading;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.phrase))) << c.heading;
        EXPECT_TRUE(text.contains(QStringLiteral("珂沃翻译官"))) << c.heading;
        EXPECT_GT(text.size(), 300) << c.heading;
        delete c.vc;
    }
}

TEST(AgreementDocuments, GuideLinkOpensTheAgreementWithItsText)
{
    GuideVC guide;
    guide.loadViewIfNeeded();
    guide.action();
    WindowHost* window = guide.xieyiWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("用户协议"));
    EXPECT_TRUE(shownText(window->contentController()).contains(QStringLiteral("用户协议")));
    TestEnv::spin(100);
    const QImage image = window->grab().toImage();
    EXPECT_EQ(image.size(), QSize(500, 800));
    EXPECT_TRUE(image.save(QDir(TestEnv::outputDir()).filePath(QStringLiteral("guide-agreement-window.png"))));
    window->close();
}
