/*
 * Drives the whole document screen in a real window against scripted server replies, from an empty
 * start through upload, status queries and copying the link, to the two ways an upload can fail.
 * Each test scripts its replies first, then opens the screen and clicks its controls, and judges
 * the outcome by label texts and by the requests the peer counted. The manual poll clock is not
 * advanced here, so status requests beyond the first come from clicks on the button.
 */
#include "document/standalone/DocumentTranslationVC.h"

#include "DocumentFixture.h"
#include "document/DocumentTranslationFlow.h"
#include "kit/CustomTipView.h"
#include "kit/HomeCustomView.h"
#include "kit/ImageView.h"
#include "kit/LoadingView.h"
#include "kit/PopUpButton.h"
#include "kit/TimedTip.h"
#include "platform/ui/WindowHost.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

using namespace DocTest;

class DocumentScreen : public DocumentFixture {
protected:
    void TearDown() override
    {
        // The screen works with the fixture's desktop, settings and poll clocks, so it goes before
        // the base class takes those down. The pointer is null when a test never opened a window,
        // and deleting null does nothing.
        delete window.data();
        DocumentFixture::TearDown();
    }

    DocumentTranslationVC* show()
    {
        window = new WindowHost();
        auto* vc = new DocumentTranslationVC(desktop, defaults(), nullptr, pollClocks());
        window->setContentController(vc);
        window->show();
        // The languages arrive through the event loop, and an upload sends the chosen pair, so a
        // test gets the screen only once both are known. EXPECT is used because ASSERT cannot
        // stand in a function that returns a value.
        EXPECT_TRUE(TestEnv::waitFor([vc] { return vc->flow()->hasLanguagePair(); }));
        return vc;
    }

    QPointer<WindowHost> window;
};

TEST_F(DocumentScreen, WithoutARecordOnlyTheChoosingControlsShow)
{
    DocumentTranslationVC* vc = show();
    EXPECT_EQ(vc->size(), QSize(900, 600));
    for (QWidget* line : { static_cast<QWidget*>(vc->res1Lab()), static_cast<QWidget*>(vc->res5Lab()),
             static_cast<QWidget*>(vc->sureLab()) })
        EXPECT_FALSE(line->isVisible());
    EXPECT_TRUE(vc->selectLab()->isVisible());
    EXPECT_EQ(vc->selectLab()->titleLab()->text(), "选择文件");
    EXPECT_TRUE(vc->tipLab()->text().contains(".文档中的图片，不支持翻译n\n"));
    // The stand-alone screen's default source is "英文(美国)".
    EXPECT_EQ(vc->sourceBtn()->currentText(), "英文(美国)");
    EXPECT_EQ(vc->targetBtn()->currentText(), "中文");
    TestEnv::spin(50);
    window->grab().save(QDir(TestEnv::outputDir()).filePath("document-screen-empty.png"));

    // The arrows picture opens the same chooser as "选择文件".
    click(vc->changeImg());
    click(vc->selectLab());
    TestEnv::spin(30);
    ASSERT_EQ(panelRequests.size(), 2);
    EXPECT_TRUE(panelRequests[0].choice.filters.isEmpty());
}

TEST_F(DocumentScreen, UploadThenFetchTheResultThenCopyTheLink)
{
    peer.script("/api/Translation/DocumentUpload", ScriptedReply::json(envelope(true, "job-S")));
    // Replies are used in this order: the first answers the request that follows the upload, the
    // next two answer the two clicks on the button.
    peer.script("/api/Translation/DocumentStatus",
        QList<ScriptedReply> { ScriptedReply::json(status("0")), ScriptedReply::json(status("-1")),
            ScriptedReply::json(status("1", "http://dl/S.txt")) });
    DocumentTranslationVC* vc = show();
    desktop.standingAnswer = writeFile("s.txt", "s");
    click(vc->selectLab());
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count("/api/Translation/DocumentStatus") == 1; }));
    // The titles on the pop-ups become codes here: "英文(美国)" is sent as en-US and "中文" as zh-CN.
    EXPECT_EQ(peer.requestsTo("/api/Translation/DocumentUpload").first().rawQuery, "source=en-US&to=zh-CN");
    EXPECT_EQ(vc->selectImgArr.size(), 1);
    TestEnv::waitFor([&] { return vc->res5Lab()->text() == "状态：文件翻译中"; });
    EXPECT_EQ(vc->res1Lab()->text(), "文件名称:s.txt");
    EXPECT_EQ(vc->res3Lab()->text(), "翻译语言：中文");
    EXPECT_EQ(vc->sureLab()->titleLab()->text(), "获取结果");
    window->grab().save(QDir(TestEnv::outputDir()).filePath("document-screen-translating.png"));

    // "获取结果" asks once; a failed translation keeps asking from the button.
    click(vc->sureLab());
    ASSERT_TRUE(TestEnv::waitFor([&] { return vc->res5Lab()->text() == "状态：文件翻译失败"; }));
    EXPECT_EQ(vc->sureLab()->titleLab()->text(), "获取结果");
    EXPECT_FALSE(vc->flow()->isPolling());
    click(vc->sureLab());
    ASSERT_TRUE(TestEnv::waitFor([&] { return vc->res5Lab()->text() == "状态：文件翻译成功"; }));
    EXPECT_EQ(peer.count("/api/Translation/DocumentStatus"), 3);
    EXPECT_EQ(peer.requestsTo("/api/Translation/DocumentStatus").last().query.queryItemValue("id"), "job-S");
    EXPECT_EQ(vc->sureLab()->titleLab()->text(), "复制译文下载链接");

    click(vc->sureLab());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "http://dl/S.txt");
    EXPECT_TRUE(vc->successView()->isShown());
    EXPECT_EQ(vc->successView()->view()->tipLab()->text(), "复制成功");
    // With a link at hand the same button copies instead of asking, so the count stays at three.
    EXPECT_EQ(peer.count("/api/Translation/DocumentStatus"), 3);
    TestEnv::spin(1100);
    EXPECT_FALSE(vc->successView()->isShown());
}

TEST_F(DocumentScreen, AFailedUploadShowsItsMessageAndAnUnreadableFileSendsNothing)
{
    // The message is empty and the reason sits in "data", which is the text the error tip has to
    // show.
    peer.script("/api/Translation/DocumentUpload",
        ScriptedReply::json(QJsonObject { { "isSucceed", false }, { "message", "" }, { "data", "文件格式错误" } }));
    DocumentTranslationVC* vc = show();
    desktop.standingAnswer = writeFile("bad.xyz", "?");
    click(vc->selectLab());
    ASSERT_TRUE(TestEnv::waitFor([&] { return vc->errorView()->isShown(); }));
    EXPECT_EQ(vc->errorView()->view()->tipLab()->text(), "文件格式错误");
    EXPECT_FALSE(vc->tipView()->isAttached());
    EXPECT_EQ(peer.requestsTo("/api/Translation/DocumentUpload").first().parts().first().contentType,
        "application/octet-stream");
    EXPECT_FALSE(vc->res1Lab()->isVisible());

    // The tip covers the screen while it is up.
    ASSERT_TRUE(TestEnv::waitFor([&] { return !vc->errorView()->isShown(); }));
    // This path is never written, so reading fails before any request is made and the upload count
    // below stays at one.
    desktop.standingAnswer = dir.filePath("gone.pdf");
    click(vc->selectLab());
    // Waits for the text, since the same tip object still holds the message of the first failure.
    ASSERT_TRUE(TestEnv::waitFor([&] { return vc->errorView()->view()->tipLab()->text() == "文件读取失败"; }));
    EXPECT_FALSE(vc->tipView()->isAttached());
    EXPECT_EQ(peer.count("/api/Translation/DocumentUpload"), 1);
}
