#include "home/HomeLinks.h"
#include "home/TipVC.h"
#include "kit/CustomButton.h"
#include "kit/ProgressHUD.h"
#include "live/PXTranslatePagerVC.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/ui/WindowHost.h"
#include "program/LiveWiring.h"
#include "program/Program.h"
#include "program/ProgramWiring.h"
#include "records/UserBaseModel.h"
#include "speech/share/SubtitleTool.h"
#include "support/FakeWebSocketPeer.h"
#include "support/Input.h"
#include "support/ShownHud.h"
#include "support/TestEnv.h"
#include "support/program/ProgramHarness.h"
#include "support/program/ProgramServerFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <gtest/gtest.h>

// The window the interpreting window shows once live sharing starts holds
// the share sheet whole: its message wraps inside the window, clear of the
// button below it.
TEST(ShareTipWindow, TheMessageShowsWholeAboveTheButton)
{
    TestEnv::wipeDefaults();
    ProgramHarness harness(true);
    auto* pager = new PXTranslatePagerVC(LiveWiring::services(harness.program()), harness.program().screens(),
        LiveWiring::pagerHooks(harness.program()));
    WindowHost* window = pager->tip1Window();
    window->show();
    TestEnv::spin(50);
    auto* tip = qobject_cast<TipVC*>(window->contentController());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(window->size(), tip->preferredContentSize());
    EXPECT_EQ(tip->geometry(), window->rect());

    QLabel* message = tip->tipLab();
    EXPECT_EQ(message->text(), "分享弹幕成功，点击复制链接，粘贴分享给好友可以同步查看弹幕");
    const QRect frame(message->mapTo(window, QPoint(0, 0)), message->size());
    EXPECT_TRUE(window->rect().contains(frame)) << "the message runs off the window";
    EXPECT_GE(frame.height(), message->heightForWidth(frame.width())) << "the wrapped message is cut";
    EXPECT_GT(frame.height(), message->fontMetrics().height()) << "the message does not wrap";
    CustomButton* button = tip->sureBtn();
    EXPECT_TRUE(button->isVisible());
    const QRect buttonFrame(button->mapTo(window, QPoint(0, 0)), button->size());
    EXPECT_TRUE(window->rect().contains(buttonFrame));
    EXPECT_LE(frame.bottom(), buttonFrame.top()) << "the button covers the message";
    window->grab().save(QDir(TestEnv::outputDir()).filePath("live-share-tip.png"));
    delete pager;
}

// A wired program against the scripted account server.
class ShareTipWindowSignedIn : public ProgramServerFixture {
protected:
    Program& program() override { return harness.program(); }

    ProgramHarness harness { true };
};

// "复制成功" shows over the window the user goes back to once the share
// sheet's window has closed: the interpreting window it was opened from.
TEST_F(ShareTipWindowSignedIn, CopySuccessShowsOverTheWindowTheUserGoesBackTo)
{
    peer.script("/api/language/getlist",
        ScriptedReply::json(QJsonObject { { "isSucceed", "true" }, { "message", "" }, { "result", QJsonArray() } }));
    signInUser(QStringLiteral("42"));

    WindowHost interpreting;
    auto* pager = new PXTranslatePagerVC(LiveWiring::services(harness.program()), harness.program().screens(),
        LiveWiring::pagerHooks(harness.program()));
    interpreting.setContentController(pager);
    interpreting.show();
    TestEnv::spin(100);
    ShownHud::hideAll();
    // The user works in the interpreting window and turns sharing on there.
    interpreting.activateWindow();
    ASSERT_TRUE(TestEnv::waitFor([&] { return QApplication::activeWindow() == &interpreting; }, 30000));

    WindowHost* sheetWindow = pager->tip1Window();
    sheetWindow->deminiaturize();
    ASSERT_TRUE(TestEnv::waitFor([&] { return QApplication::activeWindow() == sheetWindow; }, 30000));
    auto* tip = qobject_cast<TipVC*>(sheetWindow->contentController());
    ASSERT_NE(tip, nullptr);
    TestInput::click(tip->sureBtn());

    EXPECT_FALSE(sheetWindow->isVisible());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), HomeLinks::sharePageURL(harness.program().endpoints()) + "?id=42");
    EXPECT_TRUE(ShownHud::showing());
    EXPECT_EQ(ShownHud::text(), "复制成功");
    EXPECT_EQ(ShownHud::find()->window(), &interpreting);
    EXPECT_TRUE(ShownHud::find()->isVisible());
    ShownHud::hideAll();
    UserBaseModel::store(harness.program().defaults(), std::nullopt);
    interpreting.setContentController(nullptr);
}

// The share sheet that says "分享弹幕成功" shows only once the share server
// took the connection; a server that refuses it gets a notice that sharing
// failed, and no sheet.
TEST(ShareTipWindow, TheSheetShowsOnlyWhenTheShareServerTakesTheConnection)
{
    TestEnv::wipeDefaults();
    ProgramHarness harness(true);
    FakeWebSocketPeer server;
    ASSERT_TRUE(server.start());
    harness.program().endpoints().shareURL = server.origin() + "/share";
    auto* host = new WindowHost();
    auto* pager = new PXTranslatePagerVC(LiveWiring::services(harness.program()), harness.program().screens(),
        LiveWiring::pagerHooks(harness.program()));
    host->setContentController(pager);
    host->show();
    WindowHost* sheet = pager->tip1Window();

    server.setRefuseStatus(403);
    pager->openLiveShare();
    ASSERT_TRUE(TestEnv::waitFor([] { return ShownHud::text().contains("弹幕分享失败"); }, 30000));
    EXPECT_FALSE(sheet->isVisible());
    ASSERT_TRUE(TestEnv::waitFor([&] { return !harness.program().liveShare().socket(); }));

    ShownHud::hideAll();
    server.setRefuseStatus(0);
    pager->openLiveShare();
    ASSERT_TRUE(TestEnv::waitFor([sheet] { return sheet->isVisible(); }, 30000));
    EXPECT_FALSE(ShownHud::text().contains("弹幕分享失败"));
    sheet->hide();
    // Shared already: the sheet shows again at once.
    pager->openLiveShare();
    EXPECT_TRUE(sheet->isVisible());

    // The server ends the connection: the next share connects again.
    ASSERT_FALSE(server.connections().isEmpty());
    server.close(int(server.connections().size()) - 1);
    EXPECT_TRUE(TestEnv::waitFor([&] { return !harness.program().liveShare().socket(); }));
    delete host;
    ShownHud::hideAll();
}
