/*
 * Checks that the user agreement and the privacy policy can be read in full, that the guide's two
 * links open them in windows of their own, and that Esc closes those windows. The text is read
 * from the QTextBrowser named "document", so that object name has to stay. GuideVC's action and
 * action1 open the windows, which are then fetched through xieyiWindow and xieyi1Window.
 */
#include "app/GuideVC.h"
#include "app/Web1ViewVC.h"
#include "app/WebViewVC.h"
#include "platform/core/Defaults.h"
#include "platform/ui/WindowHost.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {
QString shownText(ViewController* vc)
{
    auto* browser = vc->findChild<QTextBrowser*>(QStringLiteral("document"));
    // Without that browser the text is empty, so the checks fail with a message instead of
    // following a null pointer.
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
        // Rules out a page that holds little more than the heading and the phrases looked for.
        EXPECT_GT(text.size(), 300) << c.heading;
        // These controllers are never given to a window, so the loop deletes them itself.
        delete c.vc;
    }
}

TEST(AgreementDocuments, GuideLinkOpensTheAgreementWithItsText)
{
    Defaults defaults;
    GuideVC guide(defaults, {});
    // The guide is not shown in this test, so its view is built by hand before the link is
    // followed.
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

// The two documents open one step apart (both can be seen), their text
// keeps off the window's left edge, and Esc closes each.
TEST(AgreementDocuments, BothWindowsShowApartWithInsetTextAndCloseOnEsc)
{
    Defaults defaults;
    GuideVC guide(defaults, {});
    guide.loadViewIfNeeded();
    guide.action();
    guide.action1();
    // QPointer turns null if closing destroys the window; the wait at the end accepts that as well
    // as a window that is merely hidden.
    QPointer<WindowHost> agreement = guide.xieyiWindow();
    QPointer<WindowHost> policy = guide.xieyi1Window();
    ASSERT_TRUE(agreement && policy);
    TestEnv::spin(50);
    EXPECT_NE(agreement->geometry().topLeft(), policy->geometry().topLeft());
    // The absolute value lets either window be the one further right.
    EXPECT_GE(std::abs(policy->geometry().x() - agreement->geometry().x()), 30);
    for (WindowHost* window : { agreement.data(), policy.data() }) {
        auto* browser = window->contentController()->findChild<QTextBrowser*>(QStringLiteral("document"));
        ASSERT_NE(browser, nullptr);
        EXPECT_GE(browser->document()->documentMargin(), 16);
    }
    for (QPointer<WindowHost>* window : { &agreement, &policy }) {
        // Typed keys go to the document; Esc, which it does not use, closes.
        auto* browser = (*window)->contentController()->findChild<QTextBrowser*>(QStringLiteral("document"));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Qt offers a key event that a widget does not accept to its parents, which is how Esc
        // gets from the browser to the window.
        QApplication::sendEvent(browser, &press);
        ASSERT_TRUE(TestEnv::waitFor([window] { return window->isNull() || !(*window)->isVisible(); }, 30000));
    }
}
