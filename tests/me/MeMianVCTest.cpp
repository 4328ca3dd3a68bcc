/*
 * Exercises the member page as a whole: its loading, the cards its grid opens, Esc, and replies
 * that come too late. Showing the page asks the scripted server for the member card and the user;
 * picking a grid item then opens an overlay either at once or after a configuration reply. The
 * page, the account session and the tests share one settings store, so a user stored by one is
 * seen by the others. Replies must be scripted before the showing or the click that requests them.
 */
#include "me/MeMianVC.h"

#include "MeFixture.h"
#include "invite/ShareAppAlertView.h"
#include "kit/HomeItemCell.h"
#include "kit/HomeMainItemView.h"
#include "kit/ImageView.h"
#include "me/BusinessCooperationAlertView.h"
#include "me/BusinessCooperationItemView.h"
#include "me/ContactCustomerAlertView.h"
#include "me/FeekBackView.h"
#include "me/FeekTextFieldView.h"
#include "me/MeMainView.h"
#include "platform/core/Defaults.h"
#include "records/UserBaseModel.h"
#include "settings/HistoryView.h"
#include "speech/audio/RecordingTool.h"
#include "support/program/ProgramHarness.h"

using namespace MeTest;

namespace {
// Used both to script replies and to count requests, so the two cannot drift apart.
const QString kCard = "/api/Member/GetStudentCodeInfo";
const QString kUser = "/api/Member/getuserinfo";
const QString kConfig = "/api/sysconfig/getbycode";

// Account and id equal those of the user stored in SetUp; just the nickname varies, so the name
// label tells which source was used.
QJsonObject userResult(const QString& nick)
{
    return QJsonObject { { "account", "demo" }, { "agoraId", "1" }, { "avatarAddress", "" }, { "id", "7" },
        { "mobile", "" }, { "myStudentCode", "XB7" }, { "nickName", nick }, { "parentStudentCode", "" } };
}
}

// The page inside a stand-in home view, shown and hidden as the home
// window's rail does, with the settings of a fresh program (whose session
// stores the refreshed user).
class MePage : public MeFixture {
protected:
    // The stored user and the replies are in place before the page is built and shown. The stored
    // nickname differs from the server's, so a changed label proves that the refresh arrived.
    void SetUp() override
    {
        MeFixture::SetUp();
        UserBaseModel u;
        u.account = "demo";
        u.userId = "7";
        u.nickName = "旧名";
        UserBaseModel::store(defaults(), u);
        peer.script(kCard,
            ScriptedReply::json(envelope(true, QJsonObject { { "childCount", 3 }, { "studentCode", "XB1001" } })));
        peer.script(kUser, ScriptedReply::json(envelope(true, userResult("小珂"))));
        page = new MeMianVC(desktop, harness.program().recordings(), endpoints, defaults(), accountClient(),
            accountSession(), images, host);
        // Smaller than the 1000 x 600 host and offset within it, so the page and the host are
        // distinct areas for a card to cover.
        page->setGeometry(100, 50, 800, 550);
    }

    // Follows the order of a real showing: beginAppearance before the widget becomes visible,
    // endAppearance after it.
    void showPage()
    {
        page->beginAppearance();
        page->show();
        page->endAppearance();
        layout();
    }

    // Indexes follow the grid: 0 history, 1 share, 2 business, 3 customer service, 4 feedback.
    void pick(int index) { click(page->meView()->moreView()->cells().at(index)); }

    Defaults& defaults() { return harness.program().defaults(); }
    // Points the base fixture's account set-up at the harness's settings, the same ones the page
    // reads.
    Defaults& accountDefaults() override { return defaults(); }

    // Built before SetUp runs and destroyed after TearDown has deleted the window, so the settings
    // and recordings handed to the page outlast that window.
    ProgramHarness harness;
    QPointer<MeMianVC> page;
};

TEST_F(MePage, LoadsTheCardOnceAndTheUserOnEveryShowing)
{
    showPage();
    ASSERT_TRUE(TestEnv::waitFor([&] { return page->meView()->codeLab()->text() == "XB1001"; }));
    ASSERT_TRUE(TestEnv::waitFor([&] { return page->meView()->nameLab()->text() == "小珂"; }));
    // Guards the two indexed reads below.
    ASSERT_GE(peer.requests().size(), 2);
    EXPECT_EQ(peer.requests()[0].path, kCard) << "the card is asked for first";
    EXPECT_EQ(peer.requests()[1].path, kUser);

    page->hide();
    peer.script(kUser, ScriptedReply::json(envelope(false)));
    // The record exists because SetUp stored one. The new nickname matches neither the old one nor
    // the server's, so the label can show it only by reading the store again.
    UserBaseModel u = *UserBaseModel::stored(defaults());
    u.nickName = "本地记录";
    UserBaseModel::store(defaults(), u);
    showPage();
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count(kUser) == 2; }));
    ASSERT_TRUE(TestEnv::waitFor([&] { return page->meView()->nameLab()->text() == "本地记录"; }))
        << "a failed refresh still shows the stored record";
    EXPECT_EQ(peer.count(kCard), 1);
}

TEST_F(MePage, ShareItemShowsTheCardWithTheSitesCodeAndCopiesTheAddress)
{
    showPage();
    // The replies are used in order, one per request: the first pick gets an empty list, the
    // second gets two entries.
    peer.script(kConfig,
        QList<ScriptedReply> { ScriptedReply::json(envelope(true, QJsonArray {})),
            ScriptedReply::json(
                envelope(true, QJsonArray { entry("官网", "http://site.test/app"), entry("x", "http://other") })) });
    pick(1);
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count(kConfig) == 1; }));
    // Nothing signals that a card was not shown, so the test gives the reply time to be handled
    // before checking.
    TestEnv::spin(100);
    EXPECT_EQ(peer.requestsTo(kConfig).last().query.queryItemValue("code"), "WEBSITE");
    EXPECT_FALSE(page->shareView()->isAttached()) << "an empty list shows no card";

    pick(1);
    ASSERT_TRUE(TestEnv::waitFor([&] { return page->shareView()->isAttached(); }));
    ShareAppAlertView* card = page->shareView();
    EXPECT_EQ(card->host(), host.data()) << "the card covers the whole home view";
    EXPECT_EQ(card->urlString, "http://site.test/app");
    // Built from the account of the stored user.
    EXPECT_EQ(card->titleLab()->text(), "@demo");
    EXPECT_EQ(card->codeImg()->image().size(), QSize(120, 120));
    click(card->sureBtn());
    // The fixture put "before" on the clipboard, so this text must come from the click.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "http://site.test/app");
}

TEST_F(MePage, BusinessItemFillsTheCardFromEachReplyAndAFailureShowsNothing)
{
    showPage();
    peer.script(kConfig,
        QList<ScriptedReply> { ScriptedReply::json(envelope(false)),
            ScriptedReply::json(
                envelope(true, QJsonArray { entry("a", "w"), entry("b", "q"), entry("c", "t"), entry("d", "u") })) });
    pick(2);
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count(kConfig) == 1; }));
    TestEnv::spin(100);
    EXPECT_FALSE(page->businessView()->isAttached());
    pick(2);
    ASSERT_TRUE(TestEnv::waitFor([&] { return page->businessView()->isAttached(); }));
    // Entries are placed by position: the fourth, with value "u", belongs to the web site tile.
    EXPECT_EQ(page->businessView()->urlView()->tip1Lab()->text(), "u");
    EXPECT_EQ(peer.requestsTo(kConfig).last().query.queryItemValue("code"), "CONTACT");
}

TEST_F(MePage, LocalItemsOpenAtOnceWithoutARequest)
{
    showPage();
    // Waits until the page's own requests are out, so they are not counted as caused by the items.
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count(kUser) == 1; }));
    const int before = int(peer.requests().size());
    const QList<QPair<int, OverlayView*>> items { { 0, page->historyView() }, { 3, page->contactView() },
        { 4, page->feekBackView() } };
    for (const auto& [index, overlay] : items) {
        pick(index);
        // There is no wait between click and check: these cards must open within the click itself.
        EXPECT_TRUE(overlay->isAttached()) << index;
        EXPECT_EQ(overlay->host(), host.data());
        // An open overlay covers the grid and would take the next click.
        overlay->removeFromSuperview();
    }
    TestEnv::spin(100);
    // Looks at the path of every later request instead of their number, because the customer
    // service picture may or may not have been fetched by now.
    for (int i = before; i < peer.requests().size(); ++i)
        EXPECT_EQ(peer.requests()[i].path, "/win_qrcode.jpg") << "only the service card's picture is fetched";
}

// Esc closes the card on top, whichever field of it has the keyboard, and
// an alert over a card before the card.
TEST_F(MePage, EscClosesTheCardOnTop)
{
    showPage();
    // One list serves both cards that need a reply: sharing uses the first entry, business uses
    // all four.
    peer.script(kConfig,
        ScriptedReply::json(envelope(true,
            QJsonArray { entry("官网", "http://site.test/app"), entry("b", "q"), entry("c", "t"), entry("d", "u") })));
    const QList<QPair<int, OverlayView*>> cards { { 0, page->historyView() }, { 1, page->shareView() },
        { 2, page->businessView() }, { 3, page->contactView() }, { 4, page->feekBackView() } };
    for (const auto& [index, card] : cards) {
        pick(index);
        // Items 1 and 2 open only after their reply, so the wait covers both kinds.
        ASSERT_TRUE(TestEnv::waitFor([&] { return card->isAttached(); })) << index;
        layout();
        TestInput::pressKey(window, Qt::Key_Escape);
        EXPECT_FALSE(card->isAttached()) << index;
    }

    // Typing in the feedback, then Esc.
    pick(4);
    QWidget* content = page->feekBackView()->inputText()->textFiled();
    content->setFocus();
    // Makes sure the inner text field really has the keyboard; otherwise the key press would not
    // test Esc while typing.
    ASSERT_EQ(window->focusWidget(), content);
    TestInput::pressKey(window, Qt::Key_Escape);
    EXPECT_FALSE(page->feekBackView()->isAttached());

    // An alert over the history: the alert goes first.
    pick(0);
    // Shown after the history card, so it lies on top. The first Esc must leave the history open
    // and the second closes it.
    TipAlertView::of(*window).showMessage(host, QStringLiteral("复制成功"), QStringLiteral("确定"));
    TestInput::pressKey(window, Qt::Key_Escape);
    EXPECT_FALSE(TipAlertView::of(*window).tipView()->isAttached());
    EXPECT_TRUE(page->historyView()->isAttached());
    TestInput::pressKey(window, Qt::Key_Escape);
    EXPECT_FALSE(page->historyView()->isAttached());
}

// Two quick clicks on "分享软件" are two clicks: two requests.
TEST_F(MePage, AQuickDoubleClickOnAnItemAsksTwice)
{
    showPage();
    peer.script(kConfig, ScriptedReply::json(envelope(true, QJsonArray {})));
    ASSERT_EQ(page->meView()->moreView()->cells().at(1)->titleLab()->text(), "分享软件");
    TestInput::doubleClick(page->meView()->moreView()->cells().at(1));
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count(kConfig) == 2; }));
    // The wait ends at the second request; this pause would reveal a third.
    TestEnv::spin(100);
    EXPECT_EQ(peer.count(kConfig), 2);
}

TEST_F(MePage, AReplyAfterThePageWasLeftShowsNoCard)
{
    showPage();
    // The reply is held back for 200 ms, while the page is hidden straight after the click.
    peer.script(
        kConfig, ScriptedReply::json(envelope(true, QJsonArray { entry("官网", "http://site.test") })).after(200));
    pick(1);
    page->hide();
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count(kConfig) == 1; }));
    // 400 ms is longer than the 200 ms delay, so the reply has arrived by the time the card is
    // checked.
    TestEnv::spin(400);
    EXPECT_FALSE(page->shareView()->isAttached());
    saveShot(window, "me-page-after-leaving.png");
}

// Saves pictures for viewing. Apart from the cards being open, it checks only that the files could
// be written, not how they look.
TEST_F(MePage, Screenshots)
{
    showPage();
    ASSERT_TRUE(TestEnv::waitFor([&] { return page->meView()->codeLab()->text() == "XB1001"; }));
    layout();
    saveShot(window, "me-page.png");
    // Each overlay covers the grid, so it is closed before the next item is picked.
    const QList<std::tuple<int, OverlayView*, QString>> shots { { 3, page->contactView(), "me-card-service.png" },
        { 4, page->feekBackView(), "me-card-feedback.png" }, { 0, page->historyView(), "me-card-history.png" } };
    for (const auto& [index, overlay, name] : shots) {
        pick(index);
        ASSERT_TRUE(overlay->isAttached()) << name.toStdString();
        layout();
        saveShot(window, name);
        overlay->removeFromSuperview();
    }
    // These two cards wait for a reply, so each gets its own script and a wait, unlike the three
    // above.
    peer.script(kConfig,
        ScriptedReply::json(envelope(true,
            QJsonArray { entry("a", "corvel-bd"), entry("b", "800012345"), entry("c", "400-000-0000"),
                entry("d", "http://site.test") })));
    pick(2);
    ASSERT_TRUE(TestEnv::waitFor([&] { return page->businessView()->isAttached(); }));
    layout();
    saveShot(window, "me-card-business.png");
    page->businessView()->removeFromSuperview();
    peer.script(kConfig, ScriptedReply::json(envelope(true, QJsonArray { entry("官网", "http://site.test/app") })));
    pick(1);
    ASSERT_TRUE(TestEnv::waitFor([&] { return page->shareView()->isAttached(); }));
    layout();
    saveShot(window, "me-card-share.png");
}
