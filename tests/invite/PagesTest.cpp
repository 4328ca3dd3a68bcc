/*
 * Drives the invitation pages from outside, with clicks, keys and direct calls, and checks the
 * requests they send and what they then show or copy. A test scripts the server's replies before
 * showPage(), because showing a page starts its first requests. It then waits for a request, a
 * reply or the page's model before acting, since replies arrive through the event loop. Most cards
 * and alerts are laid over the shared host rather than the page, so tests look for them there and
 * dismiss an alert before going on. Checks that something does not happen first let the loop run
 * for a while.
 */
#include "InviteFixture.h"
#include "invite/ActiveItemView.h"
#include "invite/ActiveShareView.h"
#include "invite/ActiveVC.h"
#include "invite/ActiveXbkView.h"
#include "invite/InviteBringView.h"
#include "invite/InviteBringViewCell.h"
#include "invite/InviteCodeInputView.h"
#include "invite/NewInviteVC.h"
#include "invite/standalone/InviteCodeRuleView.h"
#include "invite/standalone/InviteShareView.h"
#include "invite/standalone/InviteVC.h"
#include "invite/standalone/ShareAppVC.h"
#include "kit/ContactTipView.h"
#include "kit/CustomButton.h"
#include "kit/CustomTipView.h"
#include "kit/HomeCustomView.h"
#include "kit/HomeLeftCustomView.h"
#include "kit/ImageView.h"
#include "kit/LoginTextFieldView.h"
#include "kit/PaintedLayerView.h"
#include "kit/RemoteImageLoader.h"
#include "platform/core/Defaults.h"
#include "records/UserBaseModel.h"

#include <QKeyEvent>
#include <QLineEdit>

using namespace InviteTest;

namespace {
// Builds n rows named from user0 up, with days counted from 1 and not padded: invitees(2) gives
// user0 on 2024-01-1 and user1 on 2024-01-2.
QJsonArray invitees(int n)
{
    QJsonArray items;
    for (int i = 0; i < n; ++i)
        items.append(QJsonObject {
            { "account", QString("user%1").arg(i) }, { "bindStudentCodeTime", QString("2024-01-%1").arg(i + 1) } });
    return items;
}

// Four of the six entries have type 2. Counting only those, the third is the picture address the
// share card must use; the entry of type 3 in between must not shift the count, and the fourth is
// surplus.
QJsonArray contacts()
{
    return { contact(1, "400"), contact(2, "help@example.test"), contact(3, "x"), contact(2, "wx-help"),
        contact(2, "http://127.0.0.1:1/qr.png"), contact(2, "ignored") };
}
}

// Adds settings and a scripted card reply to the invitation fixture, for pages that read the
// stored user or ask for the study card.
class InvitePages : public InviteFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InviteFixture::SetUp());
        // Created here and not as a plain member, which would be constructed before SetUp() had
        // emptied the file it reads.
        m_defaults = std::make_unique<Defaults>();
    }

    // The settings the pages are handed, read from the file the set-up
    // emptied.
    Defaults& defaults() { return *m_defaults; }

    // Scripts a successful card reply. A page's model gets its value from this reply, so tests
    // wait for the model before using the number.
    void scriptCardInfo(const QString& code = "XB42", int count = 3)
    {
        peer.script("/api/Member/GetStudentCodeInfo",
            ScriptedReply::json(envelope(true, QJsonObject { { "childCount", count }, { "studentCode", code } })));
    }

private:
    std::unique_ptr<Defaults> m_defaults;
};

TEST_F(InvitePages, ActivitiesLoadAsksForContactsThenTheCardOnceAndFillsTheShareCard)
{
    peer.script("/api/LinkUs", ScriptedReply::json(envelope(true, contacts())));
    scriptCardInfo();
    auto* page = showPage(new ActiveVC(endpoints, accountClient(), images));
    // Two requests may have arrived before either reply is handled; the model is therefore awaited
    // separately below.
    ASSERT_TRUE(peer.waitForRequests(2));
    EXPECT_EQ(peer.requests()[0].path, "/api/LinkUs");
    EXPECT_EQ(peer.requests()[1].path, "/api/Member/GetStudentCodeInfo");
    EXPECT_EQ(peer.requests()[1].rawQuery, "");
    ASSERT_TRUE(TestEnv::waitFor([&] { return page->model.has_value(); }));

    // Filled before it was ever shown.
    ActiveXbkView* card = page->xbkAlertView();
    EXPECT_EQ(card->cardLab()->text(), "XB42");
    EXPECT_EQ(card->coun1tLab()->text(), "3");
    EXPECT_EQ(card->codeImg()->image().size(), QSize(120, 120));
    EXPECT_FALSE(card->isAttached());
    // Only the address bound to the picture is compared, so no picture has to load.
    EXPECT_EQ(RemoteImageLoader::boundAddress(page->shareAlertView()->codeImg()), "http://127.0.0.1:1/qr.png");

    // The whole activity card is the button.
    clickAt(page->xbkView(), QPoint(30, 10));
    EXPECT_EQ(card->host(), host.data());
    card->removeFromSuperview();
    click(page->shareItemView());
    EXPECT_EQ(page->shareAlertView()->host(), host.data());

    // Leaving and coming back sends nothing.
    page->hide();
    // Only the widget's visibility changes here; unlike a new showing, beginAppearance() and
    // endAppearance() are not called again.
    page->show();
    // Gives an unwanted third request time to reach the server before the count is checked.
    TestEnv::spin(200);
    EXPECT_EQ(peer.requests().size(), 2);
}

TEST_F(InvitePages, InviteeCellAsksForPageOneOfAHundredAndShowsTheServersTotal)
{
    peer.script("/api/LinkUs", ScriptedReply::json(envelope(true, QJsonArray())));
    scriptCardInfo();
    // The two replies are served in turn, one for each list request. The first claims 150 invitees
    // but carries two, so the label and the row count can be told apart.
    peer.script("/api/Member/GetStudentCodeUserList",
        { ScriptedReply::json(
              envelope(true, QJsonObject { { "items", invitees(2) }, { "totalCoues", 150 }, { "totalPages", 2 } })),
            ScriptedReply::json(envelope(true, QJsonObject { { "items", invitees(5) }, { "totalCount", 5 } })) });
    auto* page = showPage(new ActiveVC(endpoints, accountClient(), images));
    ASSERT_TRUE(peer.waitForRequests(2));
    // Opens the study card, whose invitee cell is clicked next.
    page->didTap();
    click(page->xbkAlertView()->bg3View());
    ASSERT_TRUE(peer.waitForRequests(3));
    const RecordedRequest list = peer.requestsTo("/api/Member/GetStudentCodeUserList").first();
    EXPECT_EQ(list.query.queryItemValue("pageIndex"), "1");
    EXPECT_EQ(list.query.queryItemValue("pageSize"), "100");
    InviteBringView* bring = page->bringView();
    ASSERT_TRUE(TestEnv::waitFor([&] { return bring->isAttached(); }));
    EXPECT_EQ(bring->numberLab()->text(), "150");
    // One caption row plus the two invitees; the first invitee is therefore row 1.
    EXPECT_EQ(bring->numberOfRows(), 3);
    EXPECT_EQ(bring->cellAt(1)->userLab()->text(), "user0");
    EXPECT_EQ(page->pageAll, 2);

    // The next reply replaces the rows; a total under another key reads 0.
    page->didTap3();
    // Six is the caption plus the five new invitees. Had the new rows been added to the old two,
    // there would be eight.
    ASSERT_TRUE(TestEnv::waitFor([&] { return bring->numberOfRows() == 6; }));
    EXPECT_EQ(bring->numberLab()->text(), "0");
}

// Two quick clicks on the invitee cell ask twice; Esc closes the list on
// top, then the card beneath it.
TEST_F(InvitePages, InviteeCellTakesEachQuickClickAndEscClosesTheCardsInTurn)
{
    peer.script("/api/LinkUs", ScriptedReply::json(envelope(true, QJsonArray())));
    scriptCardInfo();
    peer.script("/api/Member/GetStudentCodeUserList",
        ScriptedReply::json(envelope(true, QJsonObject { { "items", invitees(2) }, { "totalCoues", 2 } })));
    auto* page = showPage(new ActiveVC(endpoints, accountClient(), images));
    ASSERT_TRUE(peer.waitForRequests(2));
    page->didTap();
    TestInput::doubleClick(page->xbkAlertView()->bg3View());
    // Waits for both requests, then counts again after a pause so that a third one would also
    // show.
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count("/api/Member/GetStudentCodeUserList") == 2; }));
    InviteBringView* bring = page->bringView();
    ASSERT_TRUE(TestEnv::waitFor([&] { return bring->isAttached(); }));
    TestEnv::spin(100);
    EXPECT_EQ(peer.count("/api/Member/GetStudentCodeUserList"), 2);

    ASSERT_TRUE(page->xbkAlertView()->isAttached());
    // Both presses go to the host, not to a card, so the order of closing comes from how the cards
    // are stacked.
    TestInput::pressKey(host, Qt::Key_Escape);
    EXPECT_FALSE(bring->isAttached());
    EXPECT_TRUE(page->xbkAlertView()->isAttached());
    TestInput::pressKey(host, Qt::Key_Escape);
    EXPECT_FALSE(page->xbkAlertView()->isAttached());
}

TEST_F(InvitePages, InviteeReplyForAPageNoLongerShownIsDropped)
{
    peer.script("/api/LinkUs", ScriptedReply::json(envelope(true, QJsonArray())));
    scriptCardInfo();
    peer.script("/api/Member/GetStudentCodeUserList",
        ScriptedReply::json(envelope(true, QJsonObject { { "items", invitees(1) }, { "totalCoues", 1 } })).after(300));
    auto* page = showPage(new ActiveVC(endpoints, accountClient(), images));
    ASSERT_TRUE(peer.waitForRequests(2));
    // Asks for the list directly, without opening the study card first.
    page->loadInviteeList();
    // The page is hidden while its reply is held back for 300 ms. The request itself still goes
    // out, as the wait for a third request shows; only its result is dropped.
    page->hide();
    ASSERT_TRUE(peer.waitForRequests(3));
    // Runs well past the 300 ms delay, so the reply has had its chance to open the list.
    TestEnv::spin(600);
    EXPECT_FALSE(page->bringView()->isAttached());
}

TEST_F(InvitePages, ShareButtonCopiesTheLinkAndTheUnwiredCopyNeedsACard)
{
    // Both replies are refusals, so the page has neither contacts nor a card number to work with.
    peer.script("/api/LinkUs", ScriptedReply::json(envelope(false)));
    peer.script("/api/Member/GetStudentCodeInfo", ScriptedReply::json(envelope(false)));
    auto* page = showPage(new ActiveVC(endpoints, accountClient(), images));
    ASSERT_TRUE(waitForReplies(2));
    TestEnv::spin(100);
    EXPECT_FALSE(page->model.has_value());
    page->copyTip();
    // The fixture put this text on the clipboard during set-up; finding it unchanged shows that
    // nothing was copied.
    EXPECT_EQ(clipboardText(), "before") << "nothing to copy yet";
    // The card opens without a model too, with a count of 0 and no code picture.
    page->didTap();
    ActiveXbkView* card = page->xbkAlertView();
    EXPECT_EQ(card->coun1tLab()->text(), "0");
    EXPECT_FALSE(card->codeImg()->hasImage());
    click(card->btnImg());
    // With no card number the link ends right after the equals sign, but it is still copied.
    EXPECT_EQ(clipboardText(), "http://share.example.test/#/?studentCode=") << "one handler only: the link";
}

TEST_F(InvitePages, StudyCardPageRefusesAnEmptyNumberAndBindsExactlyWhatWasTyped)
{
    peer.script("/api/LinkUs", ScriptedReply::json(envelope(true, QJsonArray())));
    peer.script("/api/InvitationCode/UserCode", ScriptedReply::json(envelope(true)));
    auto* page = showPage(new NewInviteVC(desktop, endpoints, accountClient(), images));
    ASSERT_TRUE(peer.waitForRequests(1));
    click(page->sureBtn());
    EXPECT_EQ(alertText(), "请输入学霸卡号");
    EXPECT_EQ(alerts().tipView()->host(), host.data());
    alerts().sureTip();
    // A request sent in spite of the empty field would arrive during this pause.
    TestEnv::spin(100);
    EXPECT_EQ(peer.count("/api/InvitationCode/UserCode"), 0);

    // The leading spaces show that the number is not trimmed. The ampersand shows that it is
    // escaped in the query: left bare, it would end the value after "  X 1".
    page->inputText()->textFiled()->setText("  X 1&2");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(page->inputText()->textFiled(), &enter);
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count("/api/InvitationCode/UserCode") == 1; }));
    const RecordedRequest bind = peer.requestsTo("/api/InvitationCode/UserCode").first();
    // Full decoding turns the escaped ampersand back into the typed character, so the two texts
    // can be compared directly.
    EXPECT_EQ(bind.query.queryItemValue("code", QUrl::FullyDecoded), "  X 1&2");
    ASSERT_TRUE(TestEnv::waitFor([&] { return page->errorView()->isVisible(); }));
    EXPECT_EQ(page->errorView()->tipLab()->text(), "绑定成功");
    // The success tip is a child of the page, while the alert for an empty number lies over the
    // host.
    EXPECT_EQ(page->errorView()->parentWidget(), page);
    EXPECT_EQ(page->inputText()->textFiled()->text(), "  X 1&2");
    // The long limit only allows for a slow machine; the wait is for the tip to hide by itself.
    ASSERT_TRUE(TestEnv::waitFor([&] { return !page->errorView()->isVisible(); }, 30000));
}

// Width of the light marks drawn over the field's blue background, away
// from its rounded ends.
static int lightMarksWidth(const QImage& image)
{
    // Measures from the leftmost to the rightmost light pixel, gaps included: marks at x = 20 and
    // x = 99 give 80. Red tells them apart because light marks are high in it and the blue behind
    // them is not. Starting with left past the image and right at -1 makes an image without marks
    // give 0.
    int left = image.width();
    int right = -1;
    for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
        for (int x = 8; x < image.width() - 8; ++x)
            if (qRed(image.pixel(x, y)) > 160) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < left ? 0 : right - left + 1;
}

TEST_F(InvitePages, StudyCardNumberFieldShowsItsHintWhileFocusedAndEmpty)
{
    peer.script("/api/LinkUs", ScriptedReply::json(envelope(true, QJsonArray())));
    auto* page = showPage(new NewInviteVC(desktop, endpoints, accountClient(), images));
    host->activateWindow();
    QApplication::setActiveWindow(host);
    QLineEdit* field = page->inputText()->textFiled();
    // The test never sets the focus itself; it only activates the window, so the page must have
    // given the field the focus.
    ASSERT_TRUE(TestEnv::waitFor([&] { return field->hasFocus(); }));
    EXPECT_EQ(field->placeholderText(), "请输入学霸卡卡号");
    TestEnv::spin(50);
    const QImage empty = page->inputText()->grab().toImage();
    save(host, "invite-study-card-page-focused.png");
    // The hint, not just the text cursor, is drawn across the field.
    EXPECT_GT(lightMarksWidth(empty), 80);

    // Typing replaces it; emptying the field brings it back.
    field->setText("X");
    TestEnv::spin(20);
    // One letter and the cursor span far less than the hint, so a width under 30 means the hint is
    // gone.
    EXPECT_LT(lightMarksWidth(page->inputText()->grab().toImage()), 30);
    field->clear();
    TestEnv::spin(20);
    EXPECT_GT(lightMarksWidth(page->inputText()->grab().toImage()), 80);
}

TEST_F(InvitePages, ASecondBindingKeepsTheTipItsOwnFullTime)
{
    peer.script("/api/LinkUs", ScriptedReply::json(envelope(true, QJsonArray())));
    peer.script("/api/InvitationCode/UserCode", ScriptedReply::json(envelope(true)));
    auto* page = showPage(new NewInviteVC(desktop, endpoints, accountClient(), images));
    page->bindStudyCode("1");
    ASSERT_TRUE(TestEnv::waitFor([&] { return page->errorView()->isVisible(); }));
    // Uses up a second of the first tip's time before the next binding starts.
    TestEnv::spin(1000);
    page->bindStudyCode("2");
    // This waits for the request, not for its reply; the reply is handled during the pause that
    // follows.
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count("/api/InvitationCode/UserCode") == 2; }));
    TestEnv::spin(800); // 1.8 s after the first success
    // If the hiding were still timed from the first success, it could cut the second tip short. At
    // this point only about 0.8 s have passed since the second binding.
    EXPECT_TRUE(page->errorView()->isVisible());
    ASSERT_TRUE(TestEnv::waitFor([&] { return !page->errorView()->isVisible(); }, 30000));
}

TEST_F(InvitePages, StudyCardPageFillsItsContactLinesFromThreeTypeTwoEntries)
{
    // A reference to the desktop's own list, so addresses opened later show up in it.
    const QList<QUrl>& opened = desktop.openedUrls;
    // Only two of these three entries have type 2, one fewer than the page needs, so it must keep
    // its placeholder lines.
    peer.script("/api/LinkUs",
        ScriptedReply::json(envelope(true, QJsonArray { contact(2, "a@b.test"), contact(1, "x"), contact(2, "wx") })));
    auto* page = showPage(new NewInviteVC(desktop, endpoints, accountClient(), images));
    ASSERT_TRUE(waitForReplies(1));
    TestEnv::spin(150);
    EXPECT_FALSE(page->hasContact());
    EXPECT_EQ(page->tip2Lab()->text(), "微信：xxxxxxxx");
    click(page->tip4Lab());
    ASSERT_EQ(opened.size(), 1) << "before the contacts, the link opens the web site";
    EXPECT_EQ(opened.first(), QUrl("https://site.example.test/"));
    EXPECT_FALSE(page->wexinView()->isAttached());

    // Passes three type 2 entries straight to the page. Their order decides their use: the mail
    // address, the WeChat name, then the address of the picture.
    page->fillContact({ ContactServiceModel { 0, "", 1, false, "", 2, "mail@x.test" },
        ContactServiceModel { 0, "", 2, false, "", 2, "wechat" },
        ContactServiceModel { 0, "", 3, false, "", 2, "http://127.0.0.1:1/card.png" } });
    EXPECT_EQ(page->tip1Lab()->text(), "邮箱： mail@x.test");
    EXPECT_EQ(page->tip2Lab()->text(), "微信： wechat");
    click(page->tip4Lab());
    // Still one opened address, the one from before the contacts were filled in: the same link now
    // shows the card instead.
    EXPECT_EQ(opened.size(), 1) << "one action: the card, not the browser as well";
    // This card is laid over the page itself, unlike those the host carries.
    EXPECT_EQ(page->wexinView()->host(), page);
}

TEST_F(InvitePages, InvitationPageBindsOnlyWithoutABoundCardAndCopiesTheNumber)
{
    UserBaseModel user;
    user.account = "demo";
    user.userId = "7";
    // A non-empty parent code is what makes this user count as already bound; the test clears it
    // later to open the way to the input card.
    user.parentStudentCode = "XB1";
    UserBaseModel::store(defaults(), user);
    scriptCardInfo("XB77", 12);
    peer.script("/api/InvitationCode/UserCode", ScriptedReply::json(envelope(true)));
    auto* page = showPage(new InviteVC(endpoints, defaults(), accountClient(), images));
    // Before the card reply is handled the label shows a fixed sample number, which copyTip() must
    // not copy.
    EXPECT_EQ(page->numberLab()->text(), "学霸卡号：1212312312312(复制)");
    page->copyTip();
    EXPECT_EQ(clipboardText(), "before") << "no card yet";
    ASSERT_TRUE(TestEnv::waitFor([&] { return page->model.has_value(); }));
    EXPECT_EQ(page->numberLab()->text(), "学霸卡卡号：XB77（复制）");
    EXPECT_EQ(page->countLab()->text(), "邀请人数：12");

    click(page->bgLeftImg());
    EXPECT_EQ(alertText(), "已绑定学霸卡");
    EXPECT_FALSE(page->inputView()->isAttached());
    alerts().sureTip();

    user.parentStudentCode.clear();
    // The page stays open while the stored user changes. The next click must therefore go by the
    // settings as they are now, not by a user kept from when the page was made.
    UserBaseModel::store(defaults(), user);
    click(page->bgLeftImg());
    InviteCodeInputView* input = page->inputView();
    ASSERT_EQ(input->host(), host.data());
    // The card's own confirm button does nothing until its owner attaches an action, so the alert
    // here comes from the page.
    click(input->sureBtn());
    EXPECT_EQ(alertText(), "请输入学霸卡号");
    alerts().sureTip();
    input->inputText()->textFiled()->setText("XB9");
    click(input->sureBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return page->errorView()->isVisible(); }));
    // A successful binding closes the input card, and the tip shows on the page.
    EXPECT_FALSE(input->isAttached());
    EXPECT_EQ(peer.requestsTo("/api/InvitationCode/UserCode").first().query.queryItemValue("code"), "XB9");

    ASSERT_TRUE(TestEnv::waitFor([&] { return !page->errorView()->isVisible(); }, 30000));
    click(page->numberLab());
    // Clicking the label copies the bare number, not the label's whole text.
    EXPECT_EQ(clipboardText(), "XB77");
    alerts().sureTip();
}

TEST_F(InvitePages, InvitationRulesCardOpensTheListAndTheShareCard)
{
    UserBaseModel user;
    user.account = "demo";
    user.userId = "7";
    user.avatarAddress = "http://127.0.0.1:1/a.png";
    // The user is stored before the page is created, so the page finds one from the start.
    UserBaseModel::store(defaults(), user);
    scriptCardInfo("XB77", 2);
    peer.script("/api/Member/GetStudentCodeUserList",
        ScriptedReply::json(
            envelope(true, QJsonObject { { "items", invitees(2) }, { "totalCoues", 2 }, { "totalPages", 1 } })));
    auto* page = showPage(new InviteVC(endpoints, defaults(), accountClient(), images));
    ASSERT_TRUE(TestEnv::waitFor([&] { return page->model.has_value(); }));
    click(page->tip1Lab());
    InviteCodeRuleView* rule = page->ruleView();
    ASSERT_EQ(rule->host(), host.data());

    click(rule->numberBtn());
    EXPECT_EQ(clipboardText(), "XB77");
    alerts().sureTip();

    click(rule->bringBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return page->bringView()->isAttached(); }));
    // The caption row plus two invitees.
    EXPECT_EQ(page->bringView()->numberOfRows(), 3);
    EXPECT_TRUE(rule->isAttached()) << "the rules card stays beneath";
    // Takes the list away so that the rules card is on top again for the next button.
    page->bringView()->removeFromSuperview();

    click(rule->shareBtn());
    InviteShareView* share = page->shareView();
    ASSERT_EQ(share->host(), host.data());
    EXPECT_EQ(share->numberLab()->text(), "XB77");
    // The page hands its card number to the share card, which builds the link it copies from it.
    EXPECT_EQ(share->studentCode, "XB77");
    EXPECT_EQ(share->codeImg()->image().size(), QSize(120, 120));
    click(share->copyLab());
    // The chip has no action of its own on the bare card; copying the number is something the page
    // adds.
    EXPECT_EQ(clipboardText(), "XB77") << "the chip copies the number";
    alerts().sureTip();
    click(share->sureBtn());
    EXPECT_EQ(clipboardText(), "http://share.example.test/#/?studentCode=XB77");
}

TEST_F(InvitePages, ShareAppPageAsksOnEveryShowingAndKeepsTheLastAddress)
{
    // Four replies, one for each showing in turn: an empty list, one address, a refusal, and two
    // entries of which the first must win.
    peer.script("/api/sysconfig/getbycode",
        { ScriptedReply::json(envelope(true, QJsonArray())),
            ScriptedReply::json(
                envelope(true, QJsonArray { QJsonObject { { "value", "https://one.example.test/" } } })),
            ScriptedReply::json(envelope(false)),
            ScriptedReply::json(envelope(true,
                QJsonArray {
                    QJsonObject { { "value", "https://two.example.test/" } }, QJsonObject { { "value", "x" } } })) });
    auto* page = showPage(new ShareAppVC(accountClient()));
    ASSERT_TRUE(waitForReplies(1));
    EXPECT_EQ(peer.requests()[0].query.queryItemValue("code"), "WEBSITE");
    TestEnv::spin(100);
    EXPECT_FALSE(page->shareUrl.has_value());
    // Without an address the page keeps a named picture in place of a generated code.
    EXPECT_EQ(page->codeImg()->imageName(), "code");
    click(page->sureBtn());
    EXPECT_EQ(clipboardText(), "before") << "no address yet: nothing copied";

    // Simulates leaving and returning through the appearance calls, which is what makes the page
    // ask again. The argument is the running total of replies, not the number for this showing, so
    // the calls pass 2, 3 and 4.
    const auto reshow = [&](int requests) {
        page->beginDisappearance();
        page->beginAppearance();
        page->endAppearance();
        ASSERT_TRUE(waitForReplies(requests));
        TestEnv::spin(100);
    };
    reshow(2);
    EXPECT_EQ(page->shareUrl, "https://one.example.test/");
    // The code picture is now made from the address, at 600 points a side rather than the 120 used
    // on the cards.
    EXPECT_EQ(page->codeImg()->image().size(), QSize(600, 600));
    reshow(3);
    EXPECT_EQ(page->shareUrl, "https://one.example.test/") << "a failed reply keeps the address";
    reshow(4);
    // The second entry's "x" is ignored, and the new address replaces the one kept through the
    // refusal.
    EXPECT_EQ(page->shareUrl, "https://two.example.test/");
    click(page->sureBtn());
    EXPECT_EQ(clipboardText(), "https://two.example.test/");
    EXPECT_EQ(alertText(), "复制成功");
}
