/*
 * Drives the password reset form like a user and checks what the scripted peer receives. A reset
 * that succeeds leads back to the sign-in screen with the phone and new password filled in, while
 * the back button leaves the remembered account unset. Each password field has a hidden and a
 * plain twin, and the one on show is compared and sent. The usual path is to open the form, fill
 * it, click, then wait for a request or the next screen.
 */
#include "account/ForgetPwdVC.h"

#include "AccountFixture.h"
#include "account/CodeCountdown.h"
#include "account/ForgetPwdView.h"
#include "account/LoginButtonView.h"
#include "account/LoginMianView.h"
#include "account/LoginPwdView.h"
#include "account/LoginSecureFieldView.h"
#include "account/LoginVC.h"
#include "kit/ImageView.h"
#include "kit/LoginTextFieldView.h"
#include "platform/core/SecretStore.h"
#include "records/UserSession.h"

#include <QComboBox>
#include <QFile>

class ForgetPwdVCTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        peer.script("/api/Member/forgetpassword", ScriptedReply::json(ok()));
    }
    ForgetPwdVC* openReset()
    {
        // 15 is expected once the reset has led back to sign-in, so starting from 1 makes that
        // check prove a change.
        window->setStyleMask(1);
        return present(new ForgetPwdVC(desktop, services()));
    }
    // Types into the hidden twins only; a test that opens an eye has to type into the plain twin
    // itself.
    void fill(ForgetPwdView* form, const QString& phone, const QString& code, const QString& password,
        const QString& confirmation)
    {
        type(form->phoneText()->textFiled(), phone);
        type(form->codeText()->textFiled(), code);
        type(form->pwdText()->textFiled(), password);
        type(form->pwdAText()->textFiled(), confirmation);
    }
};

TEST_F(ForgetPwdVCTest, ANewFormShowsTheHiddenTwinsAndChina)
{
    ForgetPwdView* form = openReset()->mianView();
    EXPECT_EQ(form->titleLab()->text(), "忘记密码");
    EXPECT_EQ(form->countryBtn()->selectBtn()->currentIndex(), 19);
    EXPECT_EQ(form->codeBtn()->text(), "重新获取");
    EXPECT_EQ(form->seeImg()->imageName(), "login_by");
    EXPECT_EQ(form->see1Img()->imageName(), "login_by");
    EXPECT_TRUE(form->pwd1Text()->isHidden());
    EXPECT_TRUE(form->pwdA1Text()->isHidden());
    EXPECT_EQ(form->studyCodeText()->textFiled()->placeholderText(), "邀请码（选填）");
}

TEST_F(ForgetPwdVCTest, ResetReturnsToSignInWithThePhoneAndNewPasswordFilled)
{
    ForgetPwdVC* screen = openReset();
    ForgetPwdView* form = screen->mianView();
    type(form->phoneText()->textFiled(), "13800000000");
    click(form->codeBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return form->codeBtn()->text() == "59s"; }));
    EXPECT_EQ(peer.requestsTo("/api/Member/sendcode").first().query.queryItemValue("country"), "86");

    fill(form, "13800000000", "5555", "newpass1", "newpass1");
    click(form->loginBtn());
    ASSERT_TRUE(waitForContent("LoginVC"));
    EXPECT_EQ(window->styleMask(), 15);
    // The whole object is compared: an extra key, such as the confirmation, would fail here.
    EXPECT_EQ(body(peer.requestsTo("/api/Member/forgetpassword").first()),
        (QJsonObject {
            { "country", "86" }, { "mobile", "13800000000" }, { "code", "5555" }, { "password", "newpass1" } }));
    auto* login = qobject_cast<LoginVC*>(window->contentController());
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->mianView()->pwdView()->phoneText()->text(), "13800000000");
    EXPECT_EQ(login->mianView()->pwdView()->pwdText()->text(), "newpass1");
    EXPECT_EQ(program().defaults().string("login_user").value_or(""), "13800000000");
}

TEST_F(ForgetPwdVCTest, WithoutAKeyringTheNewPasswordStillReachesTheSignInScreen)
{
    // With no working backend the password cannot be read back from the store, so the reset has to
    // hand it to the sign-in screen another way.
    program().secretStore().setBackend(SecretStore::makeUnavailableBackend());
    ForgetPwdView* form = openReset()->mianView();
    fill(form, "13800000001", "5555", "pw-2", "pw-2");
    click(form->loginBtn());
    ASSERT_TRUE(waitForContent("LoginVC"));
    auto* login = qobject_cast<LoginVC*>(window->contentController());
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->mianView()->pwdView()->pwdText()->text(), "pw-2");
    EXPECT_FALSE(program().secretStore().cached("login_pwd").has_value());
    // Searching the raw file finds the password under whatever key it might be saved.
    QFile file(program().defaults().filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("pw-2")) << "the password never lands in the settings file";
}

TEST_F(ForgetPwdVCTest, ReportsTheFirstProblemOnly)
{
    ForgetPwdView* form = openReset()->mianView();
    // Each row holds phone, code, password, confirmation and the one tip expected. The checks run
    // in that order and compare the two passwords last: row two stops at the missing code, and
    // only row five, with all four filled, gets as far as the comparison.
    expectTips(form,
        {
            { "", "", "", "", "请输入手机号" },
            { "138", "", "a", "a", "请输入验证码" },
            { "138", "1", "", "a", "请输入6-12位的数字字母组合" },
            { "138", "1", "a", "", "请输入确认密码" },
            { "138", "1", "abc", "abd", "两次密码不一致" },
        },
        [this](auto... typed) { fill(typed...); });
    // Gives a request sent by mistake time to arrive before zero is counted.
    TestEnv::spin(50);
    EXPECT_EQ(peer.count("/api/Member/forgetpassword"), 0);
}

TEST_F(ForgetPwdVCTest, ComparesTheShownTwinsAndCanonicallyEqualTexts)
{
    ForgetPwdView* form = openReset()->mianView();
    // The accent is written as e plus U+0301 here and as the single U+00E9 below, so a plain code
    // unit comparison would call them different. The old hidden text differs from both and would
    // block the reset if it were compared.
    fill(form, "138", "1", "hidden-old", QString::fromUtf8("cafe\u0301"));
    click(form->seeImg());
    type(form->pwd1Text()->textFiled(), QString::fromUtf8("caf\u00e9"));
    click(form->loginBtn());
    ASSERT_TRUE(peer.waitForRequests(1));
    EXPECT_EQ(body(peer.requestsTo("/api/Member/forgetpassword").first())["password"].toString(),
        QString::fromUtf8("caf\u00e9"));
}

TEST_F(ForgetPwdVCTest, EyesSwitchOnlyTheirOwnPair)
{
    ForgetPwdView* form = openReset()->mianView();
    type(form->pwdAText()->textFiled(), "confirm");
    click(form->see1Img());
    EXPECT_TRUE(form->isPwdSee1());
    EXPECT_FALSE(form->isPwdSee());
    EXPECT_EQ(form->pwdA1Text()->text(), "confirm");
    EXPECT_EQ(form->seeImg()->imageName(), "login_by");
    EXPECT_FALSE(form->pwdText()->isHidden());
}

TEST_F(ForgetPwdVCTest, SendsTheCountryChosenAtTheMomentOfSending)
{
    ForgetPwdView* form = openReset()->mianView();
    const QList<CountryCode> table = countryCodeTable();
    int row = -1;
    for (int i = 0; i < table.size(); ++i)
        if (table[i].code == "852")
            row = i;
    // Changing the index in code does not emit activated(), so the form cannot be relying on that
    // signal for the country.
    form->countryBtn()->selectBtn()->setCurrentIndex(row);
    type(form->phoneText()->textFiled(), "61234567");
    click(form->codeBtn());
    fill(form, "61234567", "1", "p", "p");
    click(form->loginBtn());
    ASSERT_TRUE(peer.waitForRequests(2));
    EXPECT_EQ(peer.requestsTo("/api/Member/sendcode").first().query.queryItemValue("country"), "852");
    EXPECT_EQ(body(peer.requestsTo("/api/Member/forgetpassword").first())["country"].toString(), "852");
}

TEST_F(ForgetPwdVCTest, BackDuringACountdownStopsItAndLeavesCredentialsAlone)
{
    ForgetPwdVC* screen = openReset();
    ForgetPwdView* form = screen->mianView();
    type(form->phoneText()->textFiled(), "13800000000");
    click(form->codeBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return screen->countdown()->isRunning(); }));
    // The pointer turns null if the countdown is destroyed with its screen, so the check below
    // accepts either a destroyed or a stopped one.
    QPointer<CodeCountdown> countdown = screen->countdown();
    click(form->cancleBtn());
    ASSERT_TRUE(waitForContent("LoginVC"));
    EXPECT_TRUE(!countdown || !countdown->isRunning());
    EXPECT_FALSE(program().defaults().string("login_user").has_value());
}
