/*
 * Runs the account sign-in screen against a scripted peer, from loading to the home screen.
 * Loading drops the old token and asks for the picture code, the contacts and the version; signing
 * in then sends the typed fields with the num of the current picture, stores the token and asks
 * for the user record. Replies are scripted before the step that triggers them. Where nothing
 * should happen there is no event to wait for, so those tests spin the event loop for a while and
 * then check that nothing changed.
 */
#include "account/LoginVC.h"

#include "AccountFixture.h"
#include "account/CounstomImgBtnView.h"
#include "account/LoginLeftView.h"
#include "account/LoginMianView.h"
#include "account/LoginPwdView.h"
#include "account/LoginSecureFieldView.h"
#include "account/LoginSelectButtonView.h"
#include "kit/ContactTipView.h"
#include "kit/ImageView.h"
#include "kit/LoginTextFieldView.h"
#include "platform/core/Defaults.h"
#include "platform/core/SecretStore.h"
#include "records/UserBaseModel.h"
#include "records/UserSession.h"

#include <QPointer>

class LoginVCTest : public AccountFixture {
protected:
    LoginVC* openLogin()
    {
        // Counting on from the requests already recorded lets one test open the screen several
        // times. With 0 recorded the wait is for 3 replies, with 3 recorded it is for 6.
        const int before = int(peer.requests().size());
        auto* login = present(new LoginVC(desktop, services()));
        // The picture code, the contacts and the version go out at load and
        // are answered.
        EXPECT_TRUE(waitForReplies(before + 3));
        return login;
    }
    LoginPwdView* form(LoginVC* login) { return login->mianView()->pwdView(); }

    // The password goes into the hidden twin, which is the one sent as long as the eye stays
    // closed.
    void fill(LoginVC* login, const QString& account, const QString& code, const QString& password)
    {
        type(form(login)->phoneText()->textFiled(), account);
        type(form(login)->codeText()->textFiled(), code);
        type(form(login)->pwdText()->textFiled(), password);
    }
};

TEST_F(LoginVCTest, SignsInEndToEndAndShowsHome)
{
    // A token has to be there before the screen loads, or its absence afterwards would prove
    // nothing.
    program().userSession().signIn("stale");
    LoginVC* login = openLogin();
    EXPECT_FALSE(program().userSession().token().has_value()) << "loading the screen drops the token";

    // The image stays null until the reply has been decoded, so its size can only be read after
    // this wait.
    ASSERT_TRUE(TestEnv::waitFor([&] { return !form(login)->iconImg()->image().isNull(); }));
    EXPECT_EQ(form(login)->iconImg()->image().size(), QSize(80, 40));
    // The same num is expected in the sign-in body below, which ties the typed code to the picture
    // it was read from.
    const QString num = peer.requestsTo("/api/Member/GetNewCode").first().query.queryItemValue("num");
    EXPECT_EQ(num, login->num());
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+$").match(num).hasMatch()) << num.toStdString();

    fill(login, "alice", "7F3K", "secret1");
    click(form(login)->loginBtn());

    ASSERT_TRUE(waitForContent("HomeVC"));
    const QList<RecordedRequest> signIns = peer.requestsTo("/api/Member/NewLogin");
    ASSERT_EQ(signIns.size(), 1);
    const QJsonObject sent = body(signIns.first());
    EXPECT_EQ(sent,
        (QJsonObject { { "type", 11 }, { "account", "alice" }, { "password", "secret1" },
            { "osRegister", "mac-official" }, { "num", num }, { "code", "7F3K" } }));
    EXPECT_EQ(program().userSession().token().value_or(""), "tok-1");
    EXPECT_EQ(program().defaults().string("login_user").value_or(""), "alice");
    EXPECT_EQ(program().secretStore().cached("login_pwd").value_or(""), "secret1");
    ASSERT_EQ(peer.count("/api/Member/getuserinfo"), 1);
    // The header already carries the new token, so the token has to be in place before the user
    // record is requested.
    EXPECT_EQ(peer.requestsTo("/api/Member/getuserinfo").first().header("Authorization"), "Bearer tok-1");
    ASSERT_TRUE(UserBaseModel::stored(program().defaults()).has_value());
    EXPECT_EQ(UserBaseModel::stored(program().defaults())->account, "alice");
    EXPECT_EQ(window->styleMask(), 15);
    EXPECT_EQ(window->backgroundColor(), QColor(Qt::white));
    // The indicator may still be fading when the home screen appears; only one that is showing and
    // not yet fading fails the test.
    EXPECT_FALSE(hud().isShowing() && !hud().isFadingOut());
}

TEST_F(LoginVCTest, HomeFollowsEvenWhenTheUserRecordFails)
{
    peer.script("/api/Member/getuserinfo", ScriptedReply::json(rejected("busy")));
    peer.script("/api/Member/NewLogin", ScriptedReply::json(ok(QJsonObject {})));
    LoginVC* login = openLogin();
    fill(login, "bob", "1234", "pw");
    click(form(login)->loginBtn());
    ASSERT_TRUE(waitForContent("HomeVC"));
    // The fallback tells two cases apart: no token at all would give "missing", while a stored
    // empty token gives "".
    EXPECT_EQ(program().userSession().token().value_or("missing"), "") << "a reply without a token stores empty text";
    EXPECT_FALSE(UserBaseModel::stored(program().defaults()).has_value());
}

TEST_F(LoginVCTest, RejectedSignInKeepsTheFormAndStoresNothing)
{
    peer.script("/api/Member/NewLogin", ScriptedReply::json(rejected("验证码错误")));
    LoginVC* login = openLogin();
    fill(login, "alice", "0000", "pw");
    click(form(login)->loginBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return notices.contains("验证码错误"); }));
    // The notice alone does not show that sign-in stopped there; this leaves time for a wrong
    // follow-up request to reach the peer.
    TestEnv::spin(50);
    EXPECT_TRUE(contentIs("LoginVC"));
    EXPECT_EQ(form(login)->phoneText()->text(), "alice");
    EXPECT_FALSE(program().userSession().token().has_value());
    EXPECT_FALSE(program().defaults().string("login_user").has_value());
    EXPECT_EQ(peer.count("/api/Member/getuserinfo"), 0);
}

TEST_F(LoginVCTest, ReportsTheFirstMissingFieldOnly)
{
    // The fields are checked in the order account, code, password. Rows two and four fill the
    // later fields, which shows that the first gap is reported even when it is the only one before
    // a filled field.
    struct Case {
        const char* account;
        const char* code;
        const char* password;
        const char* message;
    } cases[] = {
        { "", "", "", "请输入账号" },
        { "", "1234", "pw", "请输入账号" },
        { "alice", "", "", "请输入验证码" },
        { "alice", "", "pw", "请输入验证码" },
        { "alice", "1234", "", "请输入密码" },
    };
    LoginVC* login = openLogin();
    for (const Case& c : cases) {
        fill(login, c.account, c.code, c.password);
        click(form(login)->loginBtn());
        EXPECT_EQ(alertMessage(), QString::fromUtf8(c.message)) << c.account << "/" << c.code << "/" << c.password;
        closeAlert();
    }
    TestEnv::spin(50);
    EXPECT_EQ(peer.count("/api/Member/NewLogin"), 0);
}

TEST_F(LoginVCTest, PrefillsTheRememberedAccountAndPasswordIntoTheHiddenTwin)
{
    // Both values have to be stored before the screen opens, because the form is expected to be
    // filled as soon as it has loaded.
    program().defaults().setString("login_user", "carol");
    program().secretStore().write("login_pwd", "remembered");
    LoginVC* login = openLogin();
    EXPECT_EQ(form(login)->phoneText()->text(), "carol");
    EXPECT_EQ(form(login)->pwdText()->text(), "remembered");
    EXPECT_EQ(form(login)->pwd1Text()->text(), "");
    EXPECT_FALSE(form(login)->pwdText()->isHidden());
    EXPECT_TRUE(form(login)->pwd1Text()->isHidden());
}

TEST_F(LoginVCTest, EyeKeepsTheTextAndTheShownTwinIsSent)
{
    LoginVC* login = openLogin();
    LoginPwdView* pwd = form(login);
    type(pwd->pwdText()->textFiled(), "hidden-typed");
    // Opening the eye copies the hidden text into the plain twin, swaps which of the two is
    // visible and moves the focus, so typing can go on.
    click(pwd->seeImg());
    EXPECT_TRUE(pwd->isPwdSee());
    EXPECT_EQ(pwd->seeImg()->imageName(), "login_zy");
    EXPECT_TRUE(pwd->pwdText()->isHidden());
    EXPECT_FALSE(pwd->pwd1Text()->isHidden());
    EXPECT_EQ(pwd->pwd1Text()->text(), "hidden-typed");
    EXPECT_TRUE(pwd->pwd1Text()->textFiled()->hasFocus());

    // Typed into the plain twin while open: that text is the one sent.
    type(pwd->pwd1Text()->textFiled(), "plain-typed");
    type(pwd->phoneText()->textFiled(), "alice");
    type(pwd->codeText()->textFiled(), "1234");
    click(pwd->loginBtn());
    // Three requests from loading plus the sign-in itself make 4.
    ASSERT_TRUE(peer.waitForRequests(4));
    EXPECT_EQ(body(peer.requestsTo("/api/Member/NewLogin").first())["password"].toString(), "plain-typed");
    ASSERT_TRUE(waitForContent("HomeVC"));
}

TEST_F(LoginVCTest, ClosingTheEyeCopiesThePlainTextBack)
{
    LoginVC* login = openLogin();
    LoginPwdView* pwd = form(login);
    // Opened while empty, the plain twin gets its text only from the typing below, so the hidden
    // twin can have it only through the copy made on closing.
    click(pwd->seeImg());
    type(pwd->pwd1Text()->textFiled(), "abc123");
    click(pwd->seeImg());
    EXPECT_FALSE(pwd->isPwdSee());
    EXPECT_EQ(pwd->seeImg()->imageName(), "login_by");
    EXPECT_EQ(pwd->pwdText()->text(), "abc123");
    EXPECT_FALSE(pwd->pwdText()->isHidden());
    EXPECT_TRUE(pwd->pwd1Text()->isHidden());
}

TEST_F(LoginVCTest, AutoLoginBoxFlipsItsImageAndChangesNothingElse)
{
    LoginVC* login = openLogin();
    LoginMianView* main = login->mianView();
    click(main->pwdView()->autoButton());
    EXPECT_TRUE(main->isAutoLogin());
    EXPECT_EQ(main->pwdView()->autoButton()->logoImg()->imageName(), "login_select");
    EXPECT_EQ(login->index(), 4);
    click(main->pwdView()->autoButton());
    EXPECT_FALSE(main->isAutoLogin());
    EXPECT_EQ(main->pwdView()->autoButton()->logoImg()->imageName(), "login_nomel");
    // Other screens open after a delay, so a sign-in or screen change set off by the box would
    // only show after some waiting.
    TestEnv::spin(300);
    EXPECT_TRUE(contentIs("LoginVC"));
    EXPECT_EQ(window->styleMask(), 15);
}

TEST_F(LoginVCTest, PictureCodeRenewsOnClickAndKeepsTheOldPictureOnBadReplies)
{
    LoginVC* login = openLogin();
    ASSERT_TRUE(TestEnv::waitFor([&] { return !form(login)->iconImg()->image().isNull(); }));
    const QImage first = form(login)->iconImg()->image();
    peer.script("/api/Member/GetNewCode", ScriptedReply::json(ok(QString("not base64 !"))));
    click(form(login)->reflshImg());
    // One request came from loading the screen and the second from this click.
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count("/api/Member/GetNewCode") == 2; }));
    // A dropped picture gives no signal, so the reply gets time to be handled before the image is
    // compared with the saved one.
    TestEnv::spin(100);
    EXPECT_EQ(form(login)->iconImg()->image(), first);

    // A plain red picture can be told from the first by a single pixel, and this time the click
    // goes to the picture itself instead of the refresh image.
    peer.script("/api/Member/GetNewCode", ScriptedReply::json(ok(QString::fromLatin1(pictureBase64(Qt::red)))));
    click(form(login)->iconImg());
    ASSERT_TRUE(TestEnv::waitFor([&] { return form(login)->iconImg()->image().pixelColor(1, 1) == QColor(Qt::red); }));
    // The num kept by the screen has to belong to the latest request, since sign-in sends it along
    // with the code typed from that picture.
    EXPECT_EQ(peer.requestsTo("/api/Member/GetNewCode").last().query.queryItemValue("num"), login->num());
}

TEST_F(LoginVCTest, EntriesOpenTheOtherSignInScreens)
{
    struct Case {
        int which; // 0 phone tile, 1 e-mail tile, 2 forgot link
        const char* screen;
    } cases[] = { { 0, "PhoneLoginVC" }, { 1, "EmailLoginVC" }, { 2, "ForgetPwdVC" } };
    for (const Case& c : cases) {
        LoginVC* login = openLogin();
        LoginPwdView* pwd = form(login);
        // The three targets have different types, and the casts give the conditional expression
        // one common type.
        QWidget* target = c.which == 0 ? static_cast<QWidget*>(pwd->phoneLab())
            : c.which == 1             ? static_cast<QWidget*>(pwd->emailLab())
                                       : static_cast<QWidget*>(pwd->forgetLab());
        click(target);
        EXPECT_EQ(window->styleMask(), 1) << c.screen;
        EXPECT_TRUE(contentIs("LoginVC")) << "the new screen comes after a delay";
        EXPECT_TRUE(waitForContent(c.screen)) << c.screen;
        // Without going back to 15, the check for 1 in the next round would pass even if the click
        // did nothing.
        window->setStyleMask(15);
        peer.clear();
        scriptDefaults();
    }
}

TEST_F(LoginVCTest, FillsTheContactLinesFromThreeEntries)
{
    // Only entries of type 2 count, and they are used by position: the first is the mail address,
    // the second the 微信 line, the third the picture address. The type 1 entry is skipped without
    // taking a position, and the fourth match, "extra", is not used.
    peer.script("/api/LinkUs",
        ScriptedReply::json(ok(QJsonArray {
            QJsonObject { { "type", 1 }, { "value", "ignored" } },
            QJsonObject { { "type", 2 }, { "value", "help@example.org" } },
            QJsonObject { { "type", 2 }, { "value", "wx-help" } },
            QJsonObject { { "type", 2 }, { "value", "ftp://example.org/qr.png" } },
            QJsonObject { { "type", 2 }, { "value", "extra" } },
        })));
    LoginVC* login = openLogin();
    LoginLeftView* left = login->mianView()->leftView();
    ASSERT_TRUE(TestEnv::waitFor([&] { return left->tip9Lab()->text() == "微信： wx-help"; }));
    EXPECT_EQ(left->tip8Lab()->text(), "邮箱： help@example.org");
    EXPECT_EQ(login->wexinView()->iconImg()->imageName(), "login_nodata")
        << "only http(s) pictures load; the placeholder stays";
    click(left->tip11Lab());
    EXPECT_EQ(login->wexinView()->parentWidget(), login);
    EXPECT_TRUE(login->wexinView()->isVisible());
}

TEST_F(LoginVCTest, KeepsThePanelTextsWithFewerThanThreeEntries)
{
    // Two usable entries are one short, so neither is used: the address line keeps the built-in
    // support address although a new one was sent.
    peer.script("/api/LinkUs",
        ScriptedReply::json(ok(QJsonArray {
            QJsonObject { { "type", 2 }, { "value", "a@example.org" } },
            QJsonObject { { "type", 2 }, { "value", "wx" } },
        })));
    LoginVC* login = openLogin();
    TestEnv::spin(100);
    LoginLeftView* left = login->mianView()->leftView();
    EXPECT_EQ(left->tip9Lab()->text(), "微信：xxxxxxxx");
    EXPECT_EQ(left->tip8Lab()->text(), "邮箱： " + LoginLeftView::supportEmail());
    // Without a picture entry the click must not bring up the contact view.
    click(left->tip11Lab());
    EXPECT_FALSE(login->wexinView()->isAttached());
}

TEST_F(LoginVCTest, ForcedUpdateAlertCoversTheWindowOnlyForANewerEnabledVersion)
{
    // The alert needs a version newer than the running one and enable set to the JSON boolean
    // true. So 99.0.0 with the text "true" shows nothing, nor does the older 0.0.1, and an empty
    // or partly numeric version counts as not newer.
    struct Case {
        const char* version;
        QJsonValue enable;
        bool shown;
    } cases[] = {
        { "99.0.0", true, true },
        { "99.0.0", false, false },
        { "99.0.0", QJsonValue("true"), false },
        { "0.0.1", true, false },
        { "", true, false },
        { "1.x", true, false },
    };
    for (const Case& c : cases) {
        // Each round starts with an empty list, and the callback is set again so that it records
        // into the new one.
        QList<QJsonObject> seen;
        program().screens().versionAlert = [&seen](const Json& result) {
            seen << result.object();
            // The label is made without a parent, so the checks on parent and geometry below show
            // that the screen itself placed it.
            auto* alert = new QLabel(QStringLiteral("update"));
            alert->setObjectName(QStringLiteral("versionAlert"));
            return alert;
        };
        peer.script("/api/sysversion/getversion",
            ScriptedReply::json(
                ok(QJsonObject { { "version", c.version }, { "enable", c.enable }, { "isForce", true } })));
        LoginVC* login = openLogin();
        TestEnv::spin(100);
        EXPECT_EQ(login->versionView() != nullptr, c.shown) << c.version;
        if (c.shown) {
            ASSERT_EQ(seen.size(), 1);
            EXPECT_EQ(seen.first()["isForce"].toBool(), true);
            EXPECT_EQ(login->versionView()->parentWidget(), window.get()) << "laid over the window, not the screen";
            EXPECT_EQ(login->versionView()->geometry(), window->rect());
            // The window is the parent, so the alert would outlive this screen and still cover the
            // window in the next round.
            delete login->versionView();
        }
        peer.clear();
        scriptDefaults();
    }
}

TEST_F(LoginVCTest, NumTextAlwaysHasAFraction)
{
    EXPECT_EQ(LoginVC::numText(1700000000123.5), "1700000000123.5");
    // A whole number still gets its ".0", which keeps num in the digits, dot, digits form that the
    // sign-in test matches.
    EXPECT_EQ(LoginVC::numText(1700000000123.0), "1700000000123.0");
}
