/*
 * Drives the home screen from the outside: the tests script the account server's replies, put a
 * HomeVC into the main window, click or call it, and check the widgets, the stored defaults, the
 * recorded requests and the fake desktop. Most start with scriptStartup() and showHome(); a reply
 * scripted afterwards for the same path takes the place of the start-up one. Replies are handled
 * asynchronously, so checks that depend on one wait for a condition or let the event loop run
 * first. Request and reply counts run on through a test until peer.clear(), which is why tests
 * that loop over several home screens clear the peer each round.
 */
#include "HomeFixture.h"
#include "home/HomeBannerCarousel.h"
#include "home/HomeBannerCell.h"
#include "home/HomeCodeInputView.h"
#include "home/HomeHeaderView.h"
#include "home/HomeLeftView.h"
#include "home/HomeMainView.h"
#include "home/HomeTip1View.h"
#include "home/HomeTip2View.h"
#include "home/HomeTipView.h"
#include "home/VersionMianVC.h"
#include "kit/CustomButton.h"
#include "kit/CustomTipView.h"
#include "kit/HomeLeftCustomView.h"
#include "kit/HomeMainItemView.h"
#include "kit/HomeTipNoView.h"
#include "kit/ImageView.h"
#include "kit/ProgressHUD.h"
#include "kit/TipAlertView.h"
#include "kit/WebLinkFailure.h"
#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "platform/core/SecretStore.h"
#include "records/SecretNodeList.h"
#include "records/SystemSysSwitchModel.h"
#include "records/UserSession.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTcpServer>

using namespace HomeTest;

using HomeWindow = HomeFixture;

TEST_F(HomeWindow, StartupSendsFourRequestsThenTheVersionCheckWithTheStoredToken)
{
    // Signing in has to come before the screen is built, because the very first requests must
    // already carry this token.
    program().userSession().signIn("tok-7");
    scriptStartup();
    HomeVC* home = showHome();

    const QStringList expected = { "/api/Member/getuserinfo", "/api/SecretKey/GetDefaultList", "/api/banner/getlist",
        "/api/SysConfig/GetSysSwitch", "/api/sysversion/getversion" };
    ASSERT_EQ(peer.requests().size(), 5);
    // Comparing by position fixes the order of the requests as well as the set: the version check
    // must arrive last.
    for (int i = 0; i < 5; ++i) {
        const RecordedRequest& r = peer.requests().at(i);
        EXPECT_EQ(r.path, expected.at(i));
        EXPECT_EQ(r.method, "GET");
        EXPECT_TRUE(r.rawQuery.isEmpty());
        EXPECT_EQ(r.header("Authorization"), "Bearer tok-7");
        EXPECT_EQ(r.header("platform"), "4");
    }
    EXPECT_EQ(window->size(), QSize(980, 600));
    EXPECT_EQ(window->backgroundColor(), QColor(Qt::white));
    // Rail and page area together fill the window below the top 50 pixels: 180 + 800 = 980 across
    // and 50 + 550 = 600 down.
    EXPECT_EQ(home->mainView()->geometry(), QRect(180, 50, 800, 550));
    EXPECT_EQ(home->leftView()->geometry(), QRect(0, 50, 180, 550));
    // The replies are stored when they arrive, which a loaded machine may
    // delay past the fifth request.
    EXPECT_TRUE(TestEnv::waitFor([&] {
        return UserBaseModel::stored(program().defaults()) && SystemSysSwitchModel::stored(program().defaults());
    }));
    ASSERT_TRUE(UserBaseModel::stored(program().defaults()));
    EXPECT_EQ(UserBaseModel::stored(program().defaults())->userId, "42");
    ASSERT_TRUE(SystemSysSwitchModel::stored(program().defaults()));
    EXPECT_EQ(SystemSysSwitchModel::stored(program().defaults())->gjModel, 2);

    // Each appearance checks the version again.
    window->setContentController(new FakeLogin());
    window->setContentController(new HomeVC(desktop, services()));
    // The count includes the first screen's five requests, so ten means that the second screen has
    // sent its own five, one of them the second version check.
    ASSERT_TRUE(peer.waitForRequests(10));
    EXPECT_EQ(peer.count("/api/sysversion/getversion"), 2);
}

// The reply's top-level local overrides whatever a node carries: node A arrives with 5 and is
// stored with 0 or 1. The node with isHeight 1 takes the general name chosen by that value, while
// nodes with 0 or 2 keep their own names.
TEST_F(HomeWindow, NodeListIsStoredWithTheTopLevelLocalAndGeneralNodesRenamed)
{
    struct Case {
        int local;
        const char* generalName;
    };
    for (const Case c : { Case { 0, "中国大陆通用节点" }, Case { 1, "港澳台通用节点" } }) {
        SCOPED_TRACE(c.local);
        // Without this, the five replies of the previous round would satisfy the wait in
        // showHome() before the new screen has received anything.
        peer.clear();
        scriptStartup();
        const QJsonArray nodes = {
            QJsonObject { { "name", "A" }, { "isHeight", 0 }, { "local", 5 } },
            QJsonObject { { "name", "B" }, { "isHeight", 1 } },
            QJsonObject { { "name", "C" }, { "isHeight", 2 } },
        };
        // The extra argument places local beside result in the envelope, not inside the node list.
        peer.script(
            "/api/SecretKey/GetDefaultList", ScriptedReply::json(envelope(true, nodes, { { "local", c.local } })));
        showHome();
        // The reply is stored when it arrives, which a loaded machine may
        // delay past the home screen's first moments.
        const QString general = QString::fromUtf8(c.generalName);
        // In the second round the three nodes of the first are still stored, so the size alone
        // would pass at once. The name and local of the middle node tell the new list from the
        // old.
        EXPECT_TRUE(TestEnv::waitFor([&] {
            const QList<SecretListModel> now = SecretNodeList::stored(program().defaults());
            return now.size() == 3 && now[1].name == general && now[1].local == c.local;
        }));
        const QList<SecretListModel> stored = SecretNodeList::stored(program().defaults());
        ASSERT_EQ(stored.size(), 3);
        EXPECT_EQ(stored[0].name, "A");
        EXPECT_EQ(stored[1].name, QString::fromUtf8(c.generalName));
        EXPECT_EQ(stored[2].name, "C");
        for (const SecretListModel& node : stored)
            EXPECT_EQ(node.local, c.local);
    }

    // A successful reply without a list empties the stored one; a refused
    // reply keeps it.
    peer.clear();
    scriptStartup();
    peer.script("/api/SecretKey/GetDefaultList", ScriptedReply::json(envelope(false)));
    showHome();
    EXPECT_EQ(SecretNodeList::stored(program().defaults()).size(), 3);
    peer.clear();
    scriptStartup();
    // With no result given, envelope() leaves the key out altogether, which is a different reply
    // from the empty array that scriptStartup() sends.
    peer.script("/api/SecretKey/GetDefaultList", ScriptedReply::json(envelope(true)));
    showHome();
    EXPECT_TRUE(TestEnv::waitFor([this] { return SecretNodeList::stored(program().defaults()).isEmpty(); }));
}

TEST_F(HomeWindow, BannersFillTheCarouselAndOnlyWebAddressesOpen)
{
    scriptStartup();
    // Each entry tests one condition. The first two have a web address and type 1 or 2, the second
    // with its scheme in capitals; the next two have an accepted type but another scheme; the last
    // two have a web address but a missing type, read as 0, or type 3.
    const QJsonArray banners = {
        QJsonObject { { "address", "https://a.example/x" }, { "bannerUrl", "http://127.0.0.1:1/b0.png" },
            { "name", "n0" }, { "type", 1 } },
        QJsonObject { { "address", "HTTP://b.example/" }, { "bannerUrl", "http://127.0.0.1:1/b1.png" }, { "type", 2 } },
        QJsonObject { { "address", "file:///etc/passwd" }, { "bannerUrl", "u2" }, { "type", 1 } },
        QJsonObject { { "address", "javascript:alert(1)" }, { "bannerUrl", "u3" }, { "type", 2 } },
        QJsonObject { { "address", "https://c.example/" }, { "bannerUrl", "u4" } },
        QJsonObject { { "address", "https://d.example/" }, { "bannerUrl", "u5" }, { "type", 3 } },
    };
    peer.script("/api/banner/getlist", ScriptedReply::json(envelope(true, banners)));
    HomeVC* home = showHome();

    ASSERT_EQ(home->bannerArr().size(), 6);
    EXPECT_EQ(home->bannerArr()[4].type, 0);
    EXPECT_EQ(home->bannerArr()[0].name, "n0");
    EXPECT_EQ(home->mainView()->bannerArr(),
        QStringList({ "http://127.0.0.1:1/b0.png", "http://127.0.0.1:1/b1.png", "u2", "u3", "u4", "u5" }));

    // There are six banners, so 6, 7 and -1 are out of range and must be ignored. Of the indexes 0
    // to 5 just the first two pass both the address and the type condition, hence two opened
    // addresses.
    for (int i = 0; i < 8; ++i)
        home->openBanner(i);
    home->openBanner(-1);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QUrl("https://a.example/x"));
    EXPECT_EQ(opened[1].host(), "b.example");

    // A click on the second banner of the visible section opens its address.
    opened.clear();
    HomeBannerCarousel* carousel = home->mainView()->collectionView();
    // itemX() counts from the start of the scrolled content, so subtracting the offset gives a
    // position in the widget; 20 more lands inside the banner instead of on its edge.
    const int x = carousel->itemX(50, 1) - carousel->offset() + 20;
    // A point beyond the right edge would make the click below meaningless, so the test stops here
    // if the second banner is out of view.
    ASSERT_LT(x, carousel->width());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, 40), carousel->mapToGlobal(QPointF(x, 40)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, 40), carousel->mapToGlobal(QPointF(x, 40)),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Press and release go to the same point, so the carousel sees a click and not a drag.
    QApplication::sendEvent(carousel, &press);
    QApplication::sendEvent(carousel, &release);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].host(), "b.example");
}

// Banners that could not be fetched leave no blank strip: it says why.
TEST_F(HomeWindow, ABannerListThatFailsLeavesANoteInTheStrip)
{
    scriptStartup();
    peer.script("/api/banner/getlist", ScriptedReply::json(envelope(false)));
    HomeVC* home = showHome();
    HomeBannerCarousel* strip = home->mainView()->collectionView();
    EXPECT_EQ(strip->itemCount(), 0);
    EXPECT_EQ(strip->placeholderText(), "活动加载失败，请检查网络");
    const QImage image = strip->grab().toImage();
    // The placeholder text could be set without ever being painted, so a pixel of the rendered
    // strip is checked as well.
    const QColor middle = image.pixelColor(image.width() / 2, image.height() / 3);
    EXPECT_NE(middle, QColor(Qt::white)) << "the strip is blank";
}

// With no browser to open it, a banner's address is copied and the window
// says so; an address that is not a web address stays silent.
TEST_F(HomeWindow, ABannerNoBrowserOpensIsCopiedAndSaidSo)
{
    scriptStartup();
    const QJsonArray banners = {
        QJsonObject { { "address", "https://a.example/x" }, { "bannerUrl", "u0" }, { "type", 1 } },
        QJsonObject { { "address", "file:///etc/passwd" }, { "bannerUrl", "u1" }, { "type", 1 } },
    };
    peer.script("/api/banner/getlist", ScriptedReply::json(envelope(true, banners)));
    HomeVC* home = showHome();
    // The fake desktop still records the address it is asked to open but now reports that no
    // browser took it. This is why one opened address is expected below along with the notice.
    desktop.browserAnswers = false;
    QGuiApplication::clipboard()->clear();
    // The address that must stay silent goes first, while notices and clipboard are still empty,
    // so that any trace it left would show.
    home->openBanner(1);
    EXPECT_TRUE(desktop.notices.isEmpty());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());

    home->openBanner(0);
    ASSERT_EQ(opened.size(), 1);
    ASSERT_EQ(desktop.notices.size(), 1);
    EXPECT_EQ(desktop.notices[0].text, QString::fromUtf16(WebLinkFailure::message));
    EXPECT_EQ(desktop.notices[0].over, window.data());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://a.example/x");
    // The clipboard belongs to the application and outlives this test, so it is emptied for the
    // tests that compare its text.
    QGuiApplication::clipboard()->clear();
}

TEST_F(HomeWindow, StudyCardBannerRefreshesTheUserThenAsksForTheNumberAndBindsIt)
{
    scriptStartup();
    peer.script("/api/banner/getlist",
        ScriptedReply::json(envelope(true, QJsonArray { QJsonObject { { "bannerUrl", "u" }, { "type", 6 } } })));
    // This replaces the successful start-up reply, so no user gets stored while the screen starts
    // and the first tap below meets an empty record.
    peer.script("/api/Member/getuserinfo", ScriptedReply::json(envelope(false)));
    HomeVC* home = showHome();

    // No user stored and the refresh fails: nothing is shown.
    home->openBanner(0);
    // Five start-up replies plus the refresh sent by the tap make six. Waiting for the reply and
    // then a little longer gives the card time to appear wrongly before its absence is checked.
    ASSERT_TRUE(waitForReplies(6));
    TestEnv::spin(150);
    EXPECT_FALSE(home->inputView()->isVisible());

    // With a stored user the card covers the window even though the refresh failed.
    UserBaseModel::store(program().defaults(), user("9"));
    home->openBanner(0);
    ASSERT_TRUE(peer.waitForRequests(7));
    ASSERT_TRUE(TestEnv::waitFor([&] { return home->inputView()->isVisible(); }));
    EXPECT_EQ(home->inputView()->parentWidget(), window.data());
    // One request at start-up and one for each of the two taps: the refresh is sent even when a
    // user is already stored.
    EXPECT_EQ(peer.count("/api/Member/getuserinfo"), 3);

    auto* card = qobject_cast<HomeCodeInputView*>(home->inputView());
    ASSERT_TRUE(card);
    // The number field is still empty, so the confirm button must raise the hint and send nothing.
    click(card->sureBtn());
    TestEnv::spin(50);
    EXPECT_EQ(peer.count("/api/InvitationCode/UserCode"), 0);
    HomeTipNoView* alert = TipAlertView::of(*window).tipView();
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->tipLab()->text(), "请输入学霸卡号");
    // Dismisses the hint, so that it no longer lies over the card when the real number is
    // submitted.
    TipAlertView::of(*window).sureTip();

    peer.script("/api/InvitationCode/UserCode", ScriptedReply::json(envelope(true)));
    // The leading space, the plus sign and the inner space are characters that trimming or
    // careless query encoding would change. The server must receive the number exactly as typed.
    card->inputText()->setText(" A+B 12");
    click(card->sureBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count("/api/InvitationCode/UserCode") == 1; }));
    EXPECT_EQ(
        peer.requestsTo("/api/InvitationCode/UserCode")[0].query.queryItemValue("code", QUrl::FullyDecoded), " A+B 12");
    ASSERT_TRUE(TestEnv::waitFor([&] { return home->errorView()->isVisible(); }));
    EXPECT_EQ(home->errorView()->tipLab()->text(), "绑定成功");
    // The tip lies above the number card, on the card's host.
    EXPECT_EQ(home->errorView()->parentWidget(), card->parentWidget());
    // Qt keeps sibling widgets in children() in stacking order, with later ones on top, so a
    // higher index means that the tip is drawn above the card.
    EXPECT_GT(card->parentWidget()->children().indexOf(static_cast<QObject*>(home->errorView())),
        card->parentWidget()->children().indexOf(static_cast<QObject*>(card)));
    EXPECT_TRUE(card->isVisible());
    // Nobody closes the tip here, so it has to go away by itself; the long limit allows for a slow
    // machine.
    ASSERT_TRUE(TestEnv::waitFor([&] { return !home->errorView()->isVisible(); }, 30000));
}

TEST_F(HomeWindow, EachRailItemShowsItsPage)
{
    scriptStartup();
    HomeVC* home = showHome();
    HomeLeftView* rail = home->leftView();

    struct Case {
        int index;
        const char* page; // object name of the page shown, "" for the tools page
    };
    // The last two steps go back to the tools page and then to a page that was shown before, so
    // returning is covered as well as the first visit.
    const Case cases[] = { { 1, "我的中心" }, { 3, "通用设置" }, { 5, "version" }, { 6, "学霸卡" }, { 9, "活动" },
        { 0, "" }, { 1, "我的中心" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        click(rail->item(c.index));
        EXPECT_EQ(home->selectIndex(), c.index);
        EXPECT_EQ(rail->selectIndex, c.index);
        const QList<QWidget*> pages
            = { home->meVC(), home->settingVC(), home->versionVC(), home->inviteVC(), home->activeVC() };
        // A second visible page sets this back to null, so two pages showing at once fail the
        // check below just as no page would.
        QWidget* shown = nullptr;
        for (QWidget* page : pages)
            if (page->isVisible())
                shown = shown ? nullptr : page;
        if (QString(c.page).isEmpty()) {
            EXPECT_TRUE(home->mainView()->isVisible());
            EXPECT_EQ(shown, nullptr);
        } else {
            EXPECT_FALSE(home->mainView()->isVisible());
            ASSERT_TRUE(shown);
            // The version page is recognised by its pointer, while the other pages are told apart
            // by their object names.
            const QString name = shown == home->versionVC() ? QString("version") : shown->objectName();
            EXPECT_EQ(name, c.page);
            EXPECT_EQ(shown->geometry(), QRect(180, 50, 800, 550));
        }
    }

    // An index without a page empties the page area.
    home->setSelectIndex(2);
    EXPECT_FALSE(home->mainView()->isVisible());
    for (QWidget* page : { home->meVC(), home->settingVC() })
        EXPECT_FALSE(page->isVisible());
}

TEST_F(HomeWindow, SignOutStopsTheLiveSessionThenClearsOnlyTokenAndUser)
{
    scriptStartup();
    program().userSession().signIn("tok");
    // These values stand beside the session's own data. They must still be there after the
    // sign-out, which may remove the token and the user record and nothing else that is checked
    // here.
    program().defaults().setString("login_user", "alice");
    program().secretStore().write("login_pwd", "pw");
    HomeVC* home = showHome();
    ASSERT_TRUE(TestEnv::waitFor([&] { return UserBaseModel::stored(program().defaults()).has_value(); }));
    const QList<SecretListModel> nodesBefore = SecretNodeList::stored(program().defaults());
    program().defaults().setString("translateSetting42", "kept");

    // Selecting the settings page first gives the rail a known state; item 7 opens a card and must
    // not become the selected item.
    click(home->leftView()->item(3));
    click(home->leftView()->item(7));
    HomeTip1View* card = home->tip1View();
    ASSERT_TRUE(card->isVisible());
    EXPECT_EQ(card->parentWidget(), home);
    // The rail and the page under the card are untouched.
    EXPECT_EQ(home->leftView()->selectIndex, 3);
    EXPECT_TRUE(home->settingVC()->isVisible());

    // The backdrop cancels.
    clickBackdrop(card);
    EXPECT_FALSE(card->isVisible());
    EXPECT_TRUE(events.isEmpty());

    // White is the normal background, so it is changed first; otherwise the check for white at the
    // end would pass without any reset.
    window->setBackgroundColor(Qt::black);
    click(home->leftView()->item(7));
    // Confirming replaces the screen that owns the clicked button. The guarded pointer turns null
    // when that screen is destroyed, which shows that the old home does not linger behind the
    // sign-in screen.
    QPointer<HomeVC> watched(home);
    click(card->sureBtn());
    // The suffix "user" was read inside the signal handler, so it proves that the user record
    // still existed when the sign-out was announced. The subtitle window closes after that, and
    // the record is gone once the click returns.
    EXPECT_EQ(events, QStringList({ "aboutToSignOut:user", "closeSubtitles" }));
    EXPECT_FALSE(program().userSession().token().has_value());
    EXPECT_FALSE(UserBaseModel::stored(program().defaults()));
    EXPECT_EQ(program().defaults().string("login_user"), "alice");
    EXPECT_EQ(program().secretStore().cached("login_pwd"), "pw");
    EXPECT_EQ(program().defaults().string("translateSetting42"), "kept");
    EXPECT_EQ(SecretNodeList::stored(program().defaults()), nodesBefore);
    ASSERT_TRUE(window->contentController());
    EXPECT_EQ(window->contentController()->objectName(), "login");
    EXPECT_EQ(window->backgroundColor(), QColor(Qt::white));
    EXPECT_TRUE(TestEnv::waitFor([&] { return watched.isNull(); }));
}

// Enter on the sign-out card confirms it, as on the alert cards; the card of
// the account deletion, which cannot be undone, takes no Enter.
TEST_F(HomeWindow, EnterConfirmsTheSignOutCardButNotTheDeletionCard)
{
    scriptStartup();
    program().userSession().signIn("tok");
    HomeVC* home = showHome();

    click(home->leftView()->item(8));
    HomeTipView* deletion = home->tipView();
    ASSERT_TRUE(deletion->isVisible());
    TestInput::pressKey(home, Qt::Key_Return);
    // Lets a request caused by Enter reach the server, so that a count of zero carries weight.
    TestEnv::spin(100);
    EXPECT_EQ(peer.count("/api/member/offuser"), 0);
    EXPECT_TRUE(deletion->isVisible());
    TestInput::pressKey(home, Qt::Key_Escape);
    EXPECT_FALSE(deletion->isVisible());

    click(home->leftView()->item(7));
    HomeTip1View* card = home->tip1View();
    ASSERT_TRUE(card->isVisible());
    // Focus may rest on the card itself or on a widget within it; either way the key has to reach
    // the card and not the page beneath.
    EXPECT_TRUE(card->hasFocus() || card->isAncestorOf(window->focusWidget()));
    TestInput::pressKey(home, Qt::Key_Return);
    // value(0) gives an empty string for an empty list, so a sign-out that never started fails
    // this check instead of reading past the end.
    EXPECT_EQ(events.value(0), "aboutToSignOut:user");
    EXPECT_FALSE(program().userSession().token().has_value());
    ASSERT_TRUE(window->contentController());
    EXPECT_EQ(window->contentController()->objectName(), "login");
}

// A deleted account is no longer offered by the sign-in form: its remembered
// account and password are forgotten with it.
TEST_F(HomeWindow, AccountDeletionForgetsTheRememberedSignInOfThatAccount)
{
    scriptStartup();
    program().userSession().signIn("tok");
    HomeVC* home = showHome();
    // The start-up reply names the account "fresh". It has to be stored before the deletion, since
    // the remembered sign-in set below is meant to match the account being deleted.
    ASSERT_TRUE(TestEnv::waitFor([this] {
        return UserBaseModel::stored(program().defaults())
            && UserBaseModel::stored(program().defaults())->account == "fresh";
    }));
    program().defaults().setString("login_user", "fresh");
    program().secretStore().write("login_pwd", "pw");
    peer.script("/api/member/offuser", ScriptedReply::json(envelope(true)));
    click(home->leftView()->item(8));
    click(home->tipView()->sureBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return window->contentController() != home; }));
    EXPECT_FALSE(program().defaults().string("login_user").has_value());
    EXPECT_FALSE(program().secretStore().cached("login_pwd").has_value());
}

TEST_F(HomeWindow, AccountDeletionSignsOutOnlyOnSuccess)
{
    scriptStartup();
    program().userSession().signIn("tok");
    // This test remembers no login_user that matches the deleted account, and so the password is
    // expected to survive the deletion at the end, unlike in the test above.
    program().secretStore().write("login_pwd", "pw");
    HomeVC* home = showHome();

    click(home->leftView()->item(8));
    HomeTipView* card = home->tipView();
    ASSERT_TRUE(card->isVisible());
    click(card->noBtn());
    EXPECT_FALSE(card->isVisible());

    // The two replies are used in order: the first attempt is refused, the second accepted.
    peer.script("/api/member/offuser",
        QList<ScriptedReply> { ScriptedReply::json(envelope(false)), ScriptedReply::json(envelope(true)) });
    click(home->leftView()->item(8));
    click(card->sureBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count("/api/member/offuser") == 1; }));
    // The count rises when the request arrives, before its reply has been handled, so the refusal
    // needs this extra time to take effect.
    TestEnv::spin(200);
    // After a refusal the user stays signed in and the card stays open, which lets the second
    // attempt start from the same button without going through the rail again.
    EXPECT_EQ(window->contentController(), home);
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(program().userSession().token().has_value());

    click(card->sureBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return window->contentController() != home; }));
    EXPECT_EQ(peer.requestsTo("/api/member/offuser")[1].method, "GET");
    EXPECT_EQ(window->contentController()->objectName(), "login");
    EXPECT_FALSE(program().userSession().token().has_value());
    EXPECT_FALSE(UserBaseModel::stored(program().defaults()));
    EXPECT_EQ(program().secretStore().cached("login_pwd"), "pw");
    EXPECT_EQ(events.first(), "aboutToSignOut:user");
}

// Versions are compared part by part as numbers against the fixture's 1.2.9: 1.2.10 is newer
// because 10 is greater than 9, though as text it would sort lower, and 1.3 is newer despite
// having fewer parts. Text that is empty or has a non-numeric part gives no alert, nor does a part
// too large for a 64-bit integer.
TEST_F(HomeWindow, StartupVersionCheckShowsTheAlertOnlyForANewerEnabledVersion)
{
    struct Case {
        const char* version;
        bool enable;
        bool shown;
    };
    const Case cases[] = {
        { "1.2.10", true, true },
        { "1.3", true, true },
        { "1.2.9", true, false },
        { "1.2.8", true, false },
        { "1.3.0", false, false },
        { "", true, false },
        { "2.x", true, false },
        { "99999999999999999999.0", true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        peer.clear();
        scriptStartup(version(c.version, c.enable, false));
        HomeVC* home = showHome();
        if (c.shown) {
            // The version reply may be handled a moment after the requests go out.
            EXPECT_TRUE(TestEnv::waitFor([&] { return home->versionView()->isVisible(); }));
            EXPECT_EQ(home->versionView()->parentWidget(), window.data());
        } else {
            EXPECT_FALSE(home->versionView()->isVisible());
        }
    }
}

TEST_F(HomeWindow, UpdateAlertCopiesTheLinkThenQuitsWhenForcedOrCloses)
{
    for (bool force : { true, false }) {
        SCOPED_TRACE(force);
        peer.clear();
        // The counter belongs to the fixture's desktop and is shared by both rounds, so the forced
        // round's quit must not be carried into the optional one.
        quits = 0;
        scriptStartup(version("1.3.0", true, force, force ? "http://dl/forced" : "http://dl/optional"));
        HomeVC* home = showHome();
        VersionForceAlertView* alert = home->versionView();
        ASSERT_TRUE(alert->isVisible());
        // A forced update offers no close button, so the user cannot dismiss the alert and go on
        // with the old version.
        EXPECT_EQ(alert->closeImg()->isHidden(), force);
        EXPECT_EQ(alert->tipLab()->text(), "修复了一些问题");

        // A click on the dimmed background does nothing for an enabled model.
        clickBackdrop(alert);
        // The expected text is whatever was there before the click: nothing in the forced round,
        // and in the optional round the forced link, put back at the end of the first. A copy made
        // by the background click would change it.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), force ? QString() : "http://dl/forced");

        click(alert->sureBtn());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), force ? "http://dl/forced" : "http://dl/optional");
        EXPECT_EQ(TipAlertView::of(*window).tipView()->tipLab()->text(), "复制成功");
        EXPECT_EQ(TipAlertView::of(*window).tipView()->parentWidget(), window.data());
        // The quit and the closing of the alert may follow the copy after a delay. The forced
        // alert must still be visible after this time, whereas the optional one must be gone.
        TestEnv::spin(700);
        EXPECT_EQ(quits, force ? 1 : 0);
        EXPECT_EQ(alert->isVisible(), force);
        TipAlertView::of(*window).sureTip();
        QGuiApplication::clipboard()->clear();
        // Leaves a known text for the optional round, so that its background click is checked
        // against a filled clipboard and not just an empty one.
        if (force)
            QGuiApplication::clipboard()->setText("http://dl/forced");
    }
}

TEST_F(HomeWindow, VersionPageSaysLatestOrShowsTheAlertWhateverTheSwitch)
{
    scriptStartup();
    HomeVC* home = showHome();
    click(home->leftView()->item(5));
    VersionMianVC* page = home->versionVC();
    EXPECT_EQ(page->tipLab()->text(), "当前版本：1.2.9");

    peer.script("/api/sysversion/getversion", ScriptedReply::json(envelope(true, version("1.2.9", true, false))));
    click(page->sureBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return ProgressHUD::over(*window).isShowing(); }));
    EXPECT_EQ(ProgressHUD::over(*window).status(), "当前已经最新版本");
    EXPECT_EQ(ProgressHUD::over(*window).mode(), ProgressHUDMode::Text);
    // The message has to be gone before the next step, which checks that no message is showing.
    ProgressHUD::over(*window).hide(false);

    // Not a version number: no answer at all rather than a false "latest".
    peer.script("/api/sysversion/getversion", ScriptedReply::json(envelope(true, version("beta", true, false))));
    // The number of earlier requests is taken just before the click, so the wait below ends with
    // the reply to this click and not with an older one.
    const int before = peer.requests().size();
    click(page->sureBtn());
    ASSERT_TRUE(waitForReplies(before + 1));
    TestEnv::spin(200);
    EXPECT_FALSE(ProgressHUD::over(*window).isShowing());
    EXPECT_FALSE(page->tipView()->isVisible());

    // 1.10.0 is newer than 1.2.9 because 10 is greater than 2. With enable false the start-up
    // check would stay quiet, but a user who asks on this page still gets the alert.
    peer.script("/api/sysversion/getversion", ScriptedReply::json(envelope(true, version("1.10.0", false, false))));
    click(page->sureBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return page->tipView()->isVisible(); }));
    // Here the alert lies over the home view, whereas the one raised at start-up lies over the
    // window.
    EXPECT_EQ(page->tipView()->parentWidget(), home);
    // enable false arms the background: a click there copies too.
    clickBackdrop(page->tipView());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "http://dl.example/app.deb");
    TipAlertView::of(*window).sureTip();
}

TEST_F(HomeWindow, ToolWindowsAreBuiltOnceAndOutliveTheHomeScreen)
{
    scriptStartup();
    HomeVC* home = showHome();
    for (int position : { 1, 4, 6 })
        home->openTool(position);
    WindowHost* screen = home->screenWindow();
    WindowHost* phones = home->headphonesWindow();
    WindowHost* speech = home->yysbWindow();
    for (WindowHost* w : { screen, phones, speech }) {
        EXPECT_TRUE(w->isVisible());
        ASSERT_TRUE(w->contentController());
    }
    EXPECT_EQ(phones->contentController()->objectName(), "耳机翻译");
    EXPECT_EQ(speech->contentController()->objectName(), "语音识别");
    EXPECT_EQ(screen->contentController()->objectName(), "屏幕实时翻译");
    // An alpha of 77 out of 255 leaves this window about 30 percent opaque, so what lies beneath
    // it stays visible.
    EXPECT_EQ(screen->backgroundColor().alpha(), 77);

    // Reopened at its last place (one inside the screen: the window is as
    // wide as the test's screen, and no window opens partly off it).
    phones->close();
    phones->move(phones->pos() + QPoint(0, 20));
    const QPoint place = phones->pos();
    home->openTool(4);
    EXPECT_EQ(home->headphonesWindow(), phones);
    EXPECT_TRUE(phones->isVisible());
    EXPECT_EQ(phones->pos(), place);

    // Panels and cards lie over the home view; the contact card over the window.
    home->openTool(2);
    home->openTool(3);
    home->openTool(7);
    EXPECT_EQ(home->documentView()->parentWidget(), home);
    EXPECT_EQ(home->pictureView()->parentWidget(), home);
    EXPECT_EQ(home->contactView()->parentWidget(), window.data());
    for (int more = 0; more < 4; ++more) {
        // The four items share one card. Taking it down before each item makes its visibility
        // afterwards the work of that item and not a remnant of the one before.
        home->tip2View()->removeFromSuperview();
        home->openMoreItem(more);
        EXPECT_TRUE(home->tip2View()->isVisible());
    }

    // The tool windows serve a signed-in user only: none stays over the
    // sign-in screen; the same windows stay built for the next sign-in.
    home->logOut();
    TestEnv::waitFor([&] { return window->contentController()->objectName() == "login"; });
    TestEnv::spin(50);
    for (WindowHost* w : { screen, phones, speech })
        EXPECT_FALSE(w->isVisible()) << w->contentController()->objectName().toStdString();
    // Compared by address: signing out hides the windows but does not rebuild them, so a later
    // sign-in finds the same objects.
    EXPECT_EQ(program().toolWindows().headphonesWindow(), phones);
    EXPECT_EQ(program().toolWindows().yysbWindow(), speech);
}

TEST_F(HomeWindow, RegisteredToolScreensReplaceTheStandIns)
{
    int made = 0;
    program().screens().mePage = [&made] {
        ++made;
        auto* page = new ViewController();
        page->setObjectName("real me");
        return page;
    };
    scriptStartup();
    HomeVC* home = showHome();
    home->setSelectIndex(1);
    // Selecting the same page again must reuse the widget, so the factory's counter stays at one.
    home->setSelectIndex(1);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(home->meVC()->objectName(), "real me");
    EXPECT_TRUE(home->meVC()->isVisible());
}

// The home screen reaches only the services it was handed: a screen table
// and tool windows of the test's own, beside the program's.
TEST_F(HomeWindow, PagesAndToolWindowsComeFromTheServicesItWasHanded)
{
    // Returns a factory, not a page: the inner function makes a new controller at each call, as
    // the screen table expects, and remembers just the name to give it.
    const auto page = [](const char* name) {
        return [name] {
            auto* made = new ViewController();
            made->setObjectName(name);
            return made;
        };
    };
    // Declared before the tool windows that are built from it. Locals are destroyed in reverse
    // order, so the table is still there when the tool windows go.
    ScreenTable screens;
    screens.mePage = page("handed me");
    screens.headphones = page("handed headphones");
    // The program's own table gets pages with other names. If the screen reached past the services
    // it was handed, the object names checked below would give it away.
    program().screens().mePage = page("program's me");
    program().screens().headphones = page("program's headphones");
    HomeToolWindows tools(screens, program().userSession(), program().options());

    scriptStartup();
    QPointer<HomeVC> home = new HomeVC(desktop,
        HomeServices { program().userSession(), program().network(), screens, tools, program().options(),
            program().defaults(), program().remoteImages() });
    window->setContentController(home);
    window->show();
    ASSERT_TRUE(peer.waitForRequests(5));
    home->setSelectIndex(1);
    EXPECT_EQ(home->meVC()->objectName(), "handed me");
    home->openTool(4);
    ASSERT_TRUE(tools.hasHeadphonesWindow());
    EXPECT_EQ(home->headphonesWindow(), tools.headphonesWindow());
    EXPECT_EQ(tools.headphonesWindow()->contentController()->objectName(), "handed headphones");
    // Opening the tool must not have built a second window in the program's own set.
    EXPECT_FALSE(program().toolWindows().hasHeadphonesWindow());

    // The screen goes before what it was handed.
    window->setContentController(new FakeLogin());
    // Replacing the controller does not have to destroy the old screen at once. The tool windows
    // are reset only after it is gone, as it refers to them.
    EXPECT_TRUE(TestEnv::waitFor([&] { return home.isNull(); }, 30000));
    tools.reset();
}

// Counts the pages each factory of the screen table makes.
struct PageCounts {
    int me = 0, setting = 0, invite = 0, active = 0;

    // The factories keep pointers to the counters of this object, so it must stay at its address
    // for as long as the table may call them.
    void install(ScreenTable& screens)
    {
        const auto page = [](int* made, const char* name) {
            return [made, name] {
                ++*made;
                auto* made_page = new ViewController();
                made_page->setObjectName(name);
                return made_page;
            };
        };
        screens.mePage = page(&me, "me");
        screens.settingPage = page(&setting, "setting");
        screens.invitePage = page(&invite, "invite");
        screens.activePage = page(&active, "active");
    }
    int total() const { return me + setting + invite + active; }
};

TEST_F(HomeWindow, EachRailPageIsBuiltWhenFirstShownAndOnlyThen)
{
    PageCounts counts;
    counts.install(program().screens());
    scriptStartup();
    HomeVC* home = showHome();
    // Starting up shows the tools page, which does not come from one of these four factories, so
    // no page may exist yet.
    EXPECT_EQ(counts.total(), 0);

    struct Case {
        int index;
        int me, setting, invite, active;
    };
    // Each step: the rail item clicked, then how many of each page exist.
    const Case steps[] = { { 3, 0, 1, 0, 0 }, { 0, 0, 1, 0, 0 }, { 1, 1, 1, 0, 0 }, { 3, 1, 1, 0, 0 },
        { 2, 1, 1, 0, 0 }, { 9, 1, 1, 0, 1 }, { 6, 1, 1, 1, 1 }, { 1, 1, 1, 1, 1 } };
    for (const Case& c : steps) {
        SCOPED_TRACE(c.index);
        click(home->leftView()->item(c.index));
        EXPECT_EQ(counts.me, c.me);
        EXPECT_EQ(counts.setting, c.setting);
        EXPECT_EQ(counts.invite, c.invite);
        EXPECT_EQ(counts.active, c.active);
    }
    // The page shown is the one clicked last, the others built so far hidden.
    EXPECT_TRUE(home->meVC()->isVisible());
    EXPECT_EQ(home->meVC()->geometry(), QRect(180, 50, 800, 550));
    for (QWidget* page : { home->settingVC(), home->inviteVC(), home->activeVC() })
        EXPECT_FALSE(page->isVisible());
    EXPECT_FALSE(home->mainView()->isVisible());
}

TEST_F(HomeWindow, APageFirstShownAfterSigningOutAndInAgainShowsInTheNewHome)
{
    PageCounts counts;
    counts.install(program().screens());
    scriptStartup();
    HomeVC* first = showHome();
    click(first->leftView()->item(3));
    ASSERT_TRUE(first->settingVC()->isVisible());

    // Signing out through the session, not through the home screen's card, must lead to the
    // sign-in screen as well.
    program().userSession().signOut(SignOutReason::userChoice);
    ASSERT_TRUE(TestEnv::waitFor([&] { return window->contentController()->objectName() == "login"; }));
    program().userSession().setUser(HomeTest::user("42"));
    HomeVC* home = showHome();
    ASSERT_NE(home, first);
    // The new home shows its tools page; its own settings page is made at
    // the first click and shows in its page area, as does one never shown.
    EXPECT_TRUE(home->mainView()->isVisible());
    // Item 3 was already shown by the first home and item 6 by neither, so the loop covers a page
    // that is made again and one made for the first time.
    for (int index : { 3, 6 }) {
        SCOPED_TRACE(index);
        click(home->leftView()->item(index));
        ViewController* page = index == 3 ? home->settingVC() : home->inviteVC();
        EXPECT_EQ(page->parentWidget(), home);
        EXPECT_TRUE(page->isVisible());
        EXPECT_EQ(page->geometry(), QRect(180, 50, 800, 550));
        EXPECT_FALSE(home->mainView()->isVisible());
    }
    // Pages belong to their home: settings was built once for each of the two screens, invite just
    // for the second, and the me page never, since nobody opened it.
    EXPECT_EQ(counts.setting, 2);
    EXPECT_EQ(counts.invite, 1);
    EXPECT_EQ(counts.me, 0);
}

TEST_F(HomeWindow, PlainPanelsStayPinnedToTheirHostWhenItResizes)
{
    // Panels registered by the tool libraries need not be cards of the kit.
    program().screens().documentPanel = [](ViewController*) { return new QWidget(); };
    program().screens().contactCard = [](ViewController*) { return new QWidget(); };
    scriptStartup();
    HomeVC* home = showHome();
    home->openTool(2);
    home->openTool(7);
    QWidget* panel = home->documentView();
    QWidget* contact = home->contactView();
    ASSERT_EQ(panel->parentWidget(), home);
    ASSERT_EQ(contact->parentWidget(), window.data());
    EXPECT_EQ(panel->geometry(), home->rect());

    // Both hosts are resized because the panels hang on different ones: the document panel on the
    // home view, the contact card on the window.
    home->resize(home->width() + 40, home->height() + 30);
    window->resize(window->width() + 40, window->height() + 30);
    TestEnv::spin(50);
    EXPECT_EQ(panel->geometry(), home->rect());
    EXPECT_EQ(contact->geometry(), contact->parentWidget()->rect());
}

// With no server reachable the home still looks whole: the banner strip
// shows its empty cell at once and then says why it stays empty, the header
// keeps the default avatar though the user has one at the server, and the
// window tells the user the network failed.
TEST_F(HomeWindow, WithNoServerReachableTheHomeShowsItsDefaultsAndSaysSo)
{
    // A port nothing listens on: every request is refused at once.
    QTcpServer probe;
    // Listening without naming a port lets the system choose a free one. Closing the server then
    // leaves an address on this machine that refuses connections, with no need to wait for a
    // timeout.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString dead = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    program().endpoints().baseURL = dead;
    program().userSession().signIn("tok");
    // The avatar address points to the same dead port, so the picture cannot be fetched either and
    // the default has to stay in place.
    program().userSession().setUser(HomeTest::user("42", dead + "/static/avatar.png"));
    QStringList notices;
    // Hides the fixture's member of the same name. Being declared after the list, it is destroyed
    // first and takes the connection with it, so the handler never writes to a list that is gone.
    QObject listener;
    QObject::connect(
        &program().network(), &FNetworkTool::notice, &listener, [&notices](const QString& text) { notices << text; });

    // showHome() is of no use here, since it waits for five replies and the scripted server will
    // receive no request at all.
    auto* home = new HomeVC(desktop, services());
    window->setContentController(home);
    window->show();
    HomeBannerCarousel* strip = home->mainView()->collectionView();
    ImageView* avatar = home->headerView()->headerImg();
    // The strip shows the empty banner cell where no text is drawn.
    const auto showsTheEmptyCell = [strip] {
        // For the strip of 760 by 160 this is the point (190, 53), left of the middle, where a
        // centred note would be.
        const QPoint spot(strip->width() / 4, strip->height() / 3);
        QImage expected(strip->size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        // The expected picture is drawn by the cell's own code, 10 pixels less high than the strip
        // (150 of 160), so the comparison follows any change in the cell's look.
        HomeBannerCell().draw(painter, QRectF(0, 0, strip->width(), strip->height() - 10));
        painter.end();
        const QColor cell = expected.pixelColor(spot);
        // The alpha check makes sure that the cell really painted this spot; a transparent
        // reference pixel would prove nothing.
        return cell.alpha() == 255 && strip->grab().toImage().pixelColor(spot) == cell;
    };
    // Before any reply: the empty cell, and the default avatar.
    ASSERT_EQ(strip->size(), QSize(760, 160));
    // The event loop has not been run since the window was shown, so no failure can have been
    // handled yet and this is the loading state.
    EXPECT_TRUE(showsTheEmptyCell()) << "the strip is blank while the banners load";
    EXPECT_EQ(avatar->imageName(), "userDufel");

    ASSERT_TRUE(TestEnv::waitFor([&notices] { return !notices.isEmpty(); }, 30000)) << "no notice";
    EXPECT_EQ(notices.first(), "网络连接失败");
    // The first notice may come from any of the requests; the pause gives the banner and avatar
    // failures time to arrive too.
    TestEnv::spin(300);
    EXPECT_EQ(strip->itemCount(), 0);
    EXPECT_EQ(strip->placeholderText(), "活动加载失败，请检查网络");
    EXPECT_TRUE(showsTheEmptyCell());
    EXPECT_EQ(avatar->imageName(), "userDufel") << "the avatar is blank";
    EXPECT_TRUE(program().userSession().isSignedIn()) << "an unreachable server signs nobody out";
}
