/*
 * Drives the account and phone registration forms against a scripted peer and checks what they
 * send, what they refuse and where they lead. SetUp gives both endpoints a token reply, and fill
 * types a form's five fields. The tests then click and compare the request body, the tips or the
 * window's new content. A test that needs another reply scripts the same path again before it
 * clicks.
 */
#include "AccountFixture.h"
#include "account/CounstomImgBtnView.h"
#include "account/LoginSecureFieldView.h"
#include "account/standalone/RegisterMainView.h"
#include "account/standalone/RegisterPhoneMainView.h"
#include "account/standalone/RegisterPhoneVC.h"
#include "account/standalone/RegisterVC.h"
#include "kit/ImageView.h"
#include "kit/LoginTextFieldView.h"
#include "records/UserSession.h"

#include <QPointer>

class RegisterTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        // The two tokens differ so that the session shows which endpoint answered: reg-1 for the
        // phone form, reg-2 for the account form.
        peer.script("/api/Member/MobileRegiest", ScriptedReply::json(ok(QJsonObject { { "token", "reg-1" } })));
        peer.script("/api/Member/Regiest", ScriptedReply::json(ok(QJsonObject { { "token", "reg-2" } })));
    }
    // Works on either form, as it needs only the accessor names it calls. Callers that pass four
    // texts type an empty invitation.
    template <class Form>
    void fill(Form* form, const QString& account, const QString& code, const QString& password,
        const QString& confirmation, const QString& invitation = QString())
    {
        type(form->phoneText()->textFiled(), account);
        type(form->codeText()->textFiled(), code);
        type(form->pwdText()->textFiled(), password);
        type(form->pwdAText()->textFiled(), confirmation);
        type(form->studyCodeText()->textFiled(), invitation);
    }
};

TEST_F(RegisterTest, PhoneRegistrationSendsTheInvitationOnlyWhenFilled)
{
    struct Case {
        const char* invitation;
        bool sent;
    } cases[] = { { "", false }, { " ", true }, { "INV42", true } };
    // A single blank counts as filled and is expected in the body untrimmed; only the empty text
    // drops studentCode.
    for (const Case& c : cases) {
        // The round before ended with mask 15, so the mask is moved to 1 first. The 15 checked at
        // the end then has to come from this round's registration.
        window->setStyleMask(1);
        auto* screen = present(new RegisterPhoneVC(desktop, services()));
        RegisterPhoneMainView* form = screen->mianView();
        EXPECT_EQ(form->titleLab()->text(), "手机号注册");
        fill(form, "13800000000", "2468", "pw123", "pw123", c.invitation);
        click(form->loginBtn());
        ASSERT_TRUE(waitForContent("HomeVC")) << c.invitation;
        // Requests of earlier rounds are still on record, so the newest one is this round's.
        const QJsonObject sent = body(peer.requestsTo("/api/Member/MobileRegiest").last());
        QJsonObject expected { { "country", "86" }, { "account", "13800000000" }, { "verificationCode", "2468" },
            { "password", "pw123" }, { "osRegister", "mac-official" } };
        if (c.sent)
            expected.insert("studentCode", c.invitation);
        // Comparing whole objects also catches an extra key: an empty studentCode sent in the
        // first round would fail here.
        EXPECT_EQ(sent, expected) << c.invitation;
        EXPECT_EQ(program().userSession().token().value_or(""), "reg-1");
        EXPECT_EQ(window->backgroundColor(), QColor(Qt::black));
        EXPECT_EQ(window->styleMask(), 15);
    }
}

TEST_F(RegisterTest, PhoneRegistrationChecksInItsOrder)
{
    auto* screen = present(new RegisterPhoneVC(desktop, services()));
    RegisterPhoneMainView* form = screen->mianView();
    // With no phone typed the code button raises an alert. The rows below look at the submit step,
    // which words the same gap as "请输入账号".
    click(form->codeBtn());
    EXPECT_EQ(alertMessage(), "请输入手机号") << "the code button names the phone";
    closeAlert();
    // A row may leave several fields empty, and its tip names the first gap in the order account,
    // code, password, confirmation, match. With "138", "1", "", "" both password texts are missing
    // and the password is the one named.
    expectTips(
        form,
        {
            { "", "", "", "", "请输入账号" },
            { "138", "", "a", "a", "请输入验证码" },
            { "138", "1", "", "", "请输入6-12位的数字字母组合" },
            { "138", "1", "a", "", "请输入确认密码" },
            { "138", "1", "a", "b", "两次密码不一致" },
        },
        [this](auto... typed) { fill(typed...); }, [screen] { EXPECT_FALSE(screen->isStartRigster()); });
    // A stray request would need the event loop to get out, so the zero count means something only
    // after this spin.
    TestEnv::spin(50);
    EXPECT_EQ(peer.count("/api/Member/MobileRegiest"), 0);
}

TEST_F(RegisterTest, PhoneRegistrationHidesItsHudWhenReplacedBeforeTheReply)
{
    // The delayed reply keeps the request open while the window's content is replaced.
    peer.script("/api/Member/MobileRegiest", ScriptedReply::json(ok(QJsonObject { { "token", "late" } })).after(200));
    auto* screen = present(new RegisterPhoneVC(desktop, services()));
    fill(screen->mianView(), "138", "1", "p", "p");
    click(screen->mianView()->loginBtn());
    EXPECT_TRUE(hud().isShowing());
    // The HUD now belongs to a screen that is no longer shown. It has to vanish all the same, and
    // home must not follow.
    window->setContentController(new ViewController());
    ASSERT_TRUE(peer.waitForRequests(1));
    ASSERT_TRUE(TestEnv::waitFor([this] { return !hud().isShowing(); }));
    TestEnv::spin(100);
    EXPECT_FALSE(contentIs("HomeVC"));
}

TEST_F(RegisterTest, AccountRegistrationShowsThePictureAndChecksTheCodeLast)
{
    auto* screen = present(new RegisterVC(desktop, services()));
    RegisterMainView* form = screen->mianView();
    EXPECT_EQ(form->titleLab()->text(), "账号密码注册");
    // The picture arrives without a click. Waiting for it also ensures that the request list read
    // by first() below is not empty.
    ASSERT_TRUE(TestEnv::waitFor([&] { return !form->iconImg()->image().isNull(); }));
    EXPECT_TRUE(form->codeBtn()->isEnabled());
    EXPECT_TRUE(peer.requestsTo("/api/Member/GetNewCode").first().rawQuery.isEmpty()) << "no parameters";

    // The mismatch comes before the empty picture code.
    expectTips(form, { { "newuser", "", "a", "b", "两次密码不一致" }, { "newuser", "", "a", "a", "请输入验证码" } },
        [this](auto... typed) { fill(typed...); });

    fill(form, "newuser", "XY12", "a", "a", "S1");
    click(form->loginBtn());
    ASSERT_TRUE(waitForContent("HomeVC"));
    // first() would return an earlier request if one of the two refused attempts had been sent,
    // and the comparison would fail.
    EXPECT_EQ(body(peer.requestsTo("/api/Member/Regiest").first()),
        (QJsonObject { { "account", "newuser" }, { "password", "a" }, { "osRegister", "mac-official" },
            { "verificationCode", "XY12" }, { "studentCode", "S1" } }));
    EXPECT_EQ(program().userSession().token().value_or(""), "reg-2");
    EXPECT_EQ(peer.count("/api/Member/getuserinfo"), 1);
    // A HUD that is still fading out counts as gone.
    EXPECT_FALSE(hud().isShowing() && !hud().isFadingOut());
}

TEST_F(RegisterTest, AccountRegistrationRejectedKeepsTheFormAndAllowsARetry)
{
    // Takes the place of SetUp's reply. The replies are used in order: the first click is
    // rejected, the second gets the token.
    peer.script("/api/Member/Regiest",
        QList<ScriptedReply> { ScriptedReply::json(rejected("账号已存在")),
            ScriptedReply::json(ok(QJsonObject { { "token", "again" } })) });
    auto* screen = present(new RegisterVC(desktop, services()));
    RegisterMainView* form = screen->mianView();
    fill(form, "taken", "1", "p", "p");
    click(form->loginBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return notices.contains("账号已存在"); }));
    // The flag is down again after the rejection, and the second click, on unchanged fields, shows
    // that a retry goes through.
    EXPECT_FALSE(screen->isStartRigster());
    EXPECT_EQ(form->phoneText()->text(), "taken");
    click(form->loginBtn());
    ASSERT_TRUE(waitForContent("HomeVC"));
}

TEST_F(RegisterTest, AccountRegistrationLinkOpensPhoneRegistration)
{
    auto* screen = present(new RegisterVC(desktop, services()));
    click(screen->mianView()->rigsterPLab());
    // The mask changes within the click, while the new content is waited for. Cancelling on the
    // phone form then leads to the sign-in screen, not back to the account form, and the mask
    // becomes 15.
    EXPECT_EQ(window->styleMask(), 1);
    ASSERT_TRUE(waitForContent("RegisterPhoneVC"));
    click(qobject_cast<RegisterPhoneVC*>(window->contentController())->mianView()->cancleBtn());
    ASSERT_TRUE(waitForContent("LoginVC"));
    EXPECT_EQ(window->styleMask(), 15);
}

TEST_F(RegisterTest, RegistrationEyesAreIndependent)
{
    auto* screen = present(new RegisterPhoneVC(desktop, services()));
    RegisterPhoneMainView* form = screen->mianView();
    type(form->pwdText()->textFiled(), "one");
    // Two fields share one password and seeImg switches between them, passing the text on at the
    // switch. "two" typed into pwd1Text leaves pwdText at "one" until the second click copies it
    // over and gives pwdText the focus.
    click(form->seeImg());
    type(form->pwd1Text()->textFiled(), "two");
    EXPECT_EQ(form->pwdText()->text(), "one") << "the hidden twin follows only at the next switch";
    // The second eye keeps its own flag and picture, which a click on seeImg must not touch.
    EXPECT_FALSE(form->isPwdSee1());
    EXPECT_EQ(form->see1Img()->imageName(), "login_by");
    click(form->seeImg());
    EXPECT_EQ(form->pwdText()->text(), "two");
    EXPECT_TRUE(form->pwdText()->textFiled()->hasFocus());
}
