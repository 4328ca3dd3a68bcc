/*
 * Walks the home window through the invitation pages and cards against a scripted server and saves
 * a picture of each state. Set-up signs a user in, scripts the replies and fills the screen table,
 * and only then builds the home controller, so that its first requests and page lookups find what
 * they need. One test reaches its screens through the home controller, the other builds them
 * itself and places them by hand. Most assertions wait for a reply to arrive, so that a picture is
 * not taken of a half-filled page.
 */
#include "InviteFixture.h"
#include "app/ScreenTable.h"
#include "home/HomeVC.h"
#include "invite/ActiveShareView.h"
#include "invite/ActiveVC.h"
#include "invite/ActiveXbkView.h"
#include "invite/InviteBringView.h"
#include "invite/InviteCodeInputView.h"
#include "invite/NewInviteVC.h"
#include "invite/ShareAppAlertView.h"
#include "invite/StudyCard.h"
#include "invite/standalone/InviteCodeRuleView.h"
#include "invite/standalone/InviteShareView.h"
#include "invite/standalone/InviteVC.h"
#include "invite/standalone/ShareAppVC.h"
#include "kit/CustomButton.h"
#include "kit/CustomTipView.h"
#include "kit/ImageView.h"
#include "kit/LoginTextFieldView.h"
#include "platform/core/Defaults.h"
#include "platform/ui/WindowHost.h"
#include "program/ProgramWiring.h"
#include "records/UserBaseModel.h"
#include "support/program/ProgramHarness.h"

#include <QLineEdit>

using namespace InviteTest;

// The harness is a member, so it exists before SetUp runs and outlives TearDown. The account
// overrides can therefore hand out its objects at any time in between.
class InviteScreenshots : public InviteFixture {
protected:
    void SetUp() override
    {
        InviteFixture::SetUp();
        // The stored user and the scripted getuserinfo reply name the same account and id, so a
        // refresh leaves the signed-in user as it was. The id is text in the record and a number
        // in the reply.
        UserBaseModel user;
        user.account = "demo";
        user.userId = "10001";
        UserBaseModel::store(harness.program().defaults(), user);
        const QJsonObject ok { { "isSucceed", "true" }, { "message", "" } };
        for (const char* path : { "/api/SecretKey/GetDefaultList", "/api/banner/getlist", "/api/LinkUs" })
            peer.script(path, ScriptedReply::json(envelope(true, QJsonArray())));
        peer.script("/api/Member/getuserinfo",
            ScriptedReply::json(envelope(true, QJsonObject { { "id", 10001 }, { "account", "demo" } })));
        peer.script(
            "/api/SysConfig/GetSysSwitch", ScriptedReply::json(envelope(true, QJsonObject { { "gjModel", 1 } })));
        peer.script("/api/sysversion/getversion",
            ScriptedReply::json(envelope(true, QJsonObject { { "version", "0.0.1" }, { "enable", false } })));
        // The count of 12 here agrees with the 12 items and the total in the list reply below, so
        // the page and its invitee list show the same figure.
        peer.script("/api/Member/GetStudentCodeInfo",
            ScriptedReply::json(envelope(true, QJsonObject { { "childCount", 12 }, { "studentCode", "XB10001" } })));
        QJsonArray items;
        // Gives user_1 to user_12. The day is i + 3 padded to two digits, so i = 0 gives 03 and i
        // = 11 gives 14.
        for (int i = 0; i < 12; ++i)
            items.append(QJsonObject { { "account", QString("user_%1").arg(i + 1) },
                { "bindStudentCodeTime", QString("2026-01-%1 09:30:00").arg(i + 3, 2, 10, QChar('0')) } });
        peer.script("/api/Member/GetStudentCodeUserList",
            ScriptedReply::json(
                envelope(true, QJsonObject { { "items", items }, { "totalCoues", 12 }, { "totalPages", 1 } })));
        ScreenTable& screens = harness.program().screens();
        // The factories capture the fixture and fetch the network object when a page is made, not
        // when the table is filled.
        screens.invitePage
            = [this] { return new NewInviteVC(desktop, endpoints, harness.program().network(), images); };
        screens.activePage = [this] { return new ActiveVC(endpoints, harness.program().network(), images); };
        // Hands over the view with its confirm button and a way to read its text. The reader holds
        // a plain pointer to the card, so it may be called only while the card exists.
        screens.studyCard = [](ViewController*) {
            auto* card = new InviteCodeInputView();
            return ScreenTable::StudyCard { card, card->sureBtn(), [card] { return card->text(); } };
        };
        window = new WindowHost();
        window->markAsMainWindow();
        home = new HomeVC(desktop, ProgramWiring::homeServices(harness.program()));
        window->setContentController(home);
        window->show();
        // Waits for the first replies, then gives the window another 150 ms to show them. A
        // timeout is recorded as a failure but does not stop the set-up.
        EXPECT_TRUE(waitForReplies(5));
        TestEnv::spin(150);
    }

    // The program's client, session and endpoints are the ones aimed and
    // signed in.
    Defaults& accountDefaults() override { return harness.program().defaults(); }
    Endpoints& accountEndpoints() override { return harness.program().endpoints(); }
    UserSession& accountSession() override { return harness.program().userSession(); }
    FNetworkTool& accountClient() override { return harness.program().network(); }

    void TearDown() override
    {
        // The window goes first, while the services its pages use still exist. Clearing the table
        // then drops the lambdas that point at this fixture. Deleting is harmless if the window is
        // already gone, because the QPointer is null by then.
        delete window.data();
        harness.program().screens() = ScreenTable {};
        InviteFixture::TearDown();
    }

    // The home window's services: a fresh program's.
    ProgramHarness harness;
    QPointer<WindowHost> window;
    HomeVC* home = nullptr;
};

TEST_F(InviteScreenshots, RailPagesAndTheirCards)
{
    // Selecting the index has to leave a NewInviteVC behind inviteVC(). The cast gives null for
    // any other type, and the assertion stops the test before the pointer is used.
    home->setSelectIndex(6);
    auto* invite = qobject_cast<NewInviteVC*>(home->inviteVC());
    ASSERT_TRUE(invite);
    save(window, "invite-study-card-page.png");
    peer.script("/api/InvitationCode/UserCode", ScriptedReply::json(envelope(true)));
    invite->bindStudyCode("XB800001");
    // The tip becoming visible is the sign that the binding has been answered, so the picture
    // waits for it.
    ASSERT_TRUE(TestEnv::waitFor([&] { return invite->errorView()->isVisible(); }));
    save(window, "invite-study-card-bound.png");

    home->setSelectIndex(9);
    auto* active = qobject_cast<ActiveVC*>(home->activeVC());
    ASSERT_TRUE(active);
    // The page is on screen before its data is. Waiting for the model keeps an unfilled page out
    // of the picture.
    ASSERT_TRUE(TestEnv::waitFor([&] { return active->model.has_value(); }));
    save(window, "invite-activities-page.png");

    active->didTap();
    save(window, "invite-card-study-card-share.png");
    active->didTap3();
    ASSERT_TRUE(TestEnv::waitFor([&] { return active->bringView()->isAttached(); }));
    save(window, "invite-card-invitee-list.png");
    // Both cards come off before the next tap, so that neither covers the video sharing card.
    active->bringView()->removeFromSuperview();
    active->xbkAlertView()->removeFromSuperview();
    active->didTap1();
    save(window, "invite-card-video-sharing.png");
    active->shareAlertView()->removeFromSuperview();

    // The home banner's card, and the tip above it after a binding.
    home->setSelectIndex(0);
    home->showCodeInput();
    auto* input = qobject_cast<InviteCodeInputView*>(home->inputView());
    ASSERT_TRUE(input);
    // This text is only for the picture, since the binding below is given its code as an argument.
    input->inputText()->textFiled()->setText("XB800002");
    save(window, "invite-card-number-input.png");
    home->bindStudyCode("XB800002");
    ASSERT_TRUE(TestEnv::waitFor([&] { return home->errorView()->isVisible(); }));
    // Qt paints sibling widgets in the order of children(), later ones on top. Having the same
    // parent and a higher index than the input card therefore means that the tip is drawn above
    // it.
    EXPECT_EQ(home->errorView()->parentWidget(), input->parentWidget());
    EXPECT_GT(input->parentWidget()->children().indexOf(static_cast<QObject*>(home->errorView())),
        input->parentWidget()->children().indexOf(static_cast<QObject*>(input)));
    save(window, "invite-card-number-bound.png");
}

TEST_F(InviteScreenshots, CardsAndPagesNothingOpens)
{
    // The card lives on the stack and is destroyed before TearDown deletes the window, so its
    // parent never gets the chance to delete it.
    ShareAppAlertView app;
    app.attachTo(home);
    app.titleLab()->setText("@demo");
    app.showQRCode("https://www.corvel.example/");
    app.urlString = "https://www.corvel.example/";
    save(window, "invite-card-share-app.png");
    app.removeFromSuperview();

    auto* page = new InviteVC(endpoints, harness.program().defaults(), harness.program().network(), images);
    // No container shows this page, so the test does that work itself: it sets the parent and
    // place, calls the appearance methods around show(), and raises the page above its siblings.
    page->setParent(home);
    page->setGeometry(180, 50, 800, 550);
    page->beginAppearance();
    page->show();
    page->endAppearance();
    page->raise();
    ASSERT_TRUE(TestEnv::waitFor([&] { return page->model.has_value(); }));
    save(window, "invite-invitation-page.png");
    page->lookTip();
    save(window, "invite-card-rules.png");
    page->didTap4();
    save(window, "invite-card-invitation-share.png");
    page->shareView()->removeFromSuperview();
    page->ruleView()->removeFromSuperview();
    // Deleting a child widget also takes it off its parent, so home does not delete the page a
    // second time.
    delete page;

    peer.script("/api/sysconfig/getbycode",
        ScriptedReply::json(envelope(true, QJsonArray { QJsonObject { { "value", "https://www.corvel.example/" } } })));
    // This second window is local to the test and is gone before the fixture is taken down. Its
    // picture waits until the address from the scripted reply has been read.
    WindowHost pageWindow;
    auto* shareApp = new ShareAppVC(harness.program().network());
    pageWindow.setContentController(shareApp);
    pageWindow.show();
    ASSERT_TRUE(TestEnv::waitFor([&] { return shareApp->shareUrl.has_value(); }));
    save(&pageWindow, "invite-share-app-page.png");
}
