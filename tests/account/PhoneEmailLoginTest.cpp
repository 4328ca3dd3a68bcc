/*
 * Covers signing in with a code sent by phone or by e-mail, two screens that work alike. Asking
 * for a code disables the button, and a good reply starts the countdown; a rejected one gives the
 * button back with its title. Submitting checks the address first and the code second, then sends
 * one sign-in request at a time, and success leads to the home screen. Opening either form
 * requests the contact list, so replies for it have to be scripted before the form is opened.
 */
#include "AccountFixture.h"
#include "account/CodeCountdown.h"
#include "account/EmailLoginVC.h"
#include "account/EmailMainView.h"
#include "account/LoginButtonView.h"
#include "account/LoginLeftView.h"
#include "account/LoginVC.h"
#include "account/PhoneLoginVC.h"
#include "account/PhoneMainVeiw.h"
#include "kit/LoginTextFieldView.h"
#include "records/UserSession.h"
#include "text/CountryCodeTable.h"

#include <QComboBox>

class PhoneEmailLoginTest : public AccountFixture {
protected:
    PhoneLoginVC* openPhone()
    {
        // The tests later expect 15, so the mask starts at a different value that only the
        // screen's own code can turn into 15.
        window->setStyleMask(1);
        auto* screen = present(new PhoneLoginVC(desktop, services()));
        EXPECT_TRUE(peer.waitForRequests(1)) << "the contact list";
        return screen;
    }
    EmailLoginVC* openEmail()
    {
        window->setStyleMask(1);
        auto* screen = present(new EmailLoginVC(desktop, services()));
        EXPECT_TRUE(peer.waitForRequests(1));
        return screen;
    }
    // Returns the first row with this code, or -1 if there is none; callers have to check before
    // using it as an index.
    static int rowWithCode(const QString& code)
    {
        const QList<CountryCode> table = countryCodeTable();
        for (int i = 0; i < table.size(); ++i)
            if (table[i].code == code)
                return i;
        return -1;
    }
    static void choose(LoginButtonView* chooser, int row)
    {
        QComboBox* box = chooser->selectBtn();
        box->setCurrentIndex(row);
        // Setting the index in code emits currentIndexChanged() but not activated(), which Qt
        // sends only for a choice made by the user. Emitting it by hand makes the form react as it
        // would to a real choice.
        emit box->activated(row);
    }
};

TEST_F(PhoneEmailLoginTest, PhoneFormStartsOnChinaWithItsPlaceholders)
{
    PhoneLoginVC* screen = openPhone();
    PhoneMainVeiw* form = screen->mianView();
    EXPECT_EQ(form->countryBtn()->selectBtn()->count(), 58);
    EXPECT_EQ(form->countryBtn()->selectBtn()->currentIndex(), 19);
    EXPECT_EQ(form->codeLab()->text(), "+86");
    EXPECT_EQ(screen->countryModel().code, "86");
    EXPECT_EQ(form->phoneText()->textFiled()->placeholderText(), "请输入手机号码");
    EXPECT_EQ(form->codeText()->textFiled()->placeholderText(), "请输入验证码");
    EXPECT_EQ(form->codeBtn()->text(), "获取验证码");
}

TEST_F(PhoneEmailLoginTest, PhoneSignInWithAChosenCountryAndTheCodeCountdown)
{
    PhoneLoginVC* screen = openPhone();
    PhoneMainVeiw* form = screen->mianView();
    const int hongKong = rowWithCode("852");
    ASSERT_GE(hongKong, 0);
    choose(form->countryBtn(), hongKong);
    EXPECT_EQ(form->codeLab()->text(), "+852");

    type(form->phoneText()->textFiled(), "61234567");
    click(form->codeBtn());
    EXPECT_FALSE(form->codeBtn()->isEnabled()) << "disabled while the request runs";
    // The countdown text replaces the title only after the reply, so by now the request has been
    // recorded and first() has something to return.
    ASSERT_TRUE(TestEnv::waitFor([&] { return form->codeBtn()->text() == "59s"; }));
    const RecordedRequest send = peer.requestsTo("/api/Member/sendcode").first();
    EXPECT_EQ(send.query.queryItemValue("country"), "852");
    EXPECT_EQ(send.query.queryItemValue("mobile"), "61234567");
    EXPECT_TRUE(screen->countdown()->isRunning());

    type(form->codeText()->textFiled(), "4321");
    click(form->loginBtn());
    ASSERT_TRUE(waitForContent("HomeVC"));
    // The typed code is sent twice, as verificationCode and as code, and the country goes without
    // the plus sign shown on the label.
    EXPECT_EQ(body(peer.requestsTo("/api/Member/NewLogin").first()),
        (QJsonObject { { "type", 1 }, { "country", "852" }, { "account", "61234567" }, { "verificationCode", "4321" },
            { "code", "4321" }, { "osRegister", "mac-official" } }));
    EXPECT_EQ(program().userSession().token().value_or(""), "tok-1");
    EXPECT_FALSE(program().defaults().string("login_user").has_value()) << "phone sign-in keeps only the token";
    EXPECT_EQ(peer.count("/api/Member/getuserinfo"), 1);
    EXPECT_EQ(window->styleMask(), 15);
    // The account form leaves the window white after signing in; the two code forms leave it
    // black.
    EXPECT_EQ(window->backgroundColor(), QColor(Qt::black));
}

TEST_F(PhoneEmailLoginTest, FailedSendReEnablesTheButtonWithItsTitle)
{
    peer.script("/api/Member/sendcode", ScriptedReply::json(rejected("发送太频繁")));
    PhoneLoginVC* screen = openPhone();
    PhoneMainVeiw* form = screen->mianView();
    type(form->phoneText()->textFiled(), "13800000000");
    click(form->codeBtn());
    // The click disables the button at once, so this wait cannot pass before the reply has been
    // handled.
    ASSERT_TRUE(TestEnv::waitFor([&] { return form->codeBtn()->isEnabled(); }));
    EXPECT_EQ(form->codeBtn()->text(), "获取验证码");
    EXPECT_FALSE(screen->countdown()->isRunning());
}

TEST_F(PhoneEmailLoginTest, PhoneChecksInOrderAndGuardsASecondSubmit)
{
    PhoneLoginVC* screen = openPhone();
    PhoneMainVeiw* form = screen->mianView();
    click(form->codeBtn());
    EXPECT_EQ(alertMessage(), "请输入手机号");
    // A failed check must not lock the button, since no request is under way that could release it
    // again.
    EXPECT_TRUE(form->codeBtn()->isEnabled());
    closeAlert();
    click(form->loginBtn());
    EXPECT_EQ(alertMessage(), "请输入手机号");
    closeAlert();
    type(form->phoneText()->textFiled(), "13800000000");
    click(form->loginBtn());
    EXPECT_EQ(alertMessage(), "请输入验证码");
    closeAlert();
    // The flag marks a request in progress. If a failed check left it set, every later submit
    // would be swallowed.
    EXPECT_FALSE(screen->isStartRigster());
    EXPECT_EQ(peer.count("/api/Member/sendcode") + peer.count("/api/Member/NewLogin"), 0);

    // The replies are used in order. The first is held back for 150 ms so that the second click
    // falls inside the running request; the second answers the retry and brings the token t2.
    peer.script("/api/Member/NewLogin",
        QList<ScriptedReply> { ScriptedReply::json(rejected("验证码错误")).after(150),
            ScriptedReply::json(ok(QJsonObject { { "token", "t2" } })) });
    type(form->codeText()->textFiled(), "1111");
    click(form->loginBtn());
    click(form->loginBtn());
    // The flag clears when the rejection arrives, which is what lets the next click through.
    ASSERT_TRUE(TestEnv::waitFor([&] { return !screen->isStartRigster(); }));
    EXPECT_EQ(peer.count("/api/Member/NewLogin"), 1) << "a second tap during the request sends nothing";
    click(form->loginBtn());
    ASSERT_TRUE(waitForContent("HomeVC"));
    EXPECT_EQ(program().userSession().token().value_or(""), "t2");
}

TEST_F(PhoneEmailLoginTest, BackStopsTheCountdownAndReturnsToSignIn)
{
    PhoneLoginVC* screen = openPhone();
    PhoneMainVeiw* form = screen->mianView();
    type(form->phoneText()->textFiled(), "13800000000");
    click(form->codeBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return screen->countdown()->isRunning(); }));
    QPointer<CodeCountdown> countdown = screen->countdown();
    click(form->cancleBtn());
    // The mask is set back during the click itself, while the sign-in screen may come later, so
    // only the latter needs a wait.
    EXPECT_EQ(window->styleMask(), 15);
    ASSERT_TRUE(waitForContent("LoginVC"));
    EXPECT_TRUE(!countdown || !countdown->isRunning());
}

TEST_F(PhoneEmailLoginTest, EmailSignInSendsExactlyFourKeys)
{
    EmailLoginVC* screen = openEmail();
    EmailMainView* form = screen->mianView();
    EXPECT_EQ(form->phoneText()->textFiled()->placeholderText(), "请输入电子邮件");
    type(form->phoneText()->textFiled(), "a+b@example.org");
    click(form->codeBtn());
    ASSERT_TRUE(TestEnv::waitFor([&] { return form->codeBtn()->text() == "59s"; }));
    // The default decoding keeps an encoded plus as %2B, so full decoding is needed to compare
    // with the typed address.
    EXPECT_EQ(peer.requestsTo("/api/Member/SendEmail").first().query.queryItemValue("email", QUrl::FullyDecoded),
        "a+b@example.org");

    type(form->codeText()->textFiled(), "9876");
    click(form->loginBtn());
    ASSERT_TRUE(waitForContent("HomeVC"));
    // The whole object is compared, so the country and verificationCode keys of the phone form
    // would fail the test here.
    EXPECT_EQ(body(peer.requestsTo("/api/Member/NewLogin").first()),
        (QJsonObject {
            { "type", 10 }, { "account", "a+b@example.org" }, { "code", "9876" }, { "osRegister", "mac-official" } }));
    EXPECT_EQ(window->backgroundColor(), QColor(Qt::black));
}

TEST_F(PhoneEmailLoginTest, EmailChecksInOrder)
{
    EmailLoginVC* screen = openEmail();
    EmailMainView* form = screen->mianView();
    click(form->codeBtn());
    EXPECT_EQ(alertMessage(), "请输入邮箱");
    closeAlert();
    click(form->loginBtn());
    EXPECT_EQ(alertMessage(), "请输入邮箱");
    closeAlert();
    // The text is not trimmed, so one space passes the empty check and the missing code is
    // reported next.
    type(form->phoneText()->textFiled(), " ");
    click(form->loginBtn());
    EXPECT_EQ(alertMessage(), "请输入验证码") << "a blank counts as an address";
    closeAlert();
    EXPECT_EQ(peer.count("/api/Member/NewLogin") + peer.count("/api/Member/SendEmail"), 0);
}

TEST_F(PhoneEmailLoginTest, ContactLinesOfThePhoneScreen)
{
    // The contacts are requested while the screen loads, so this reply has to be in place before
    // it is opened.
    peer.script("/api/LinkUs",
        ScriptedReply::json(ok(QJsonArray {
            QJsonObject { { "type", 2 }, { "value", "p@example.org" } },
            QJsonObject { { "type", 2 }, { "value", "wx2" } },
            QJsonObject { { "type", 2 }, { "value", "https://127.0.0.1:1/qr.png" } },
        })));
    PhoneLoginVC* screen = openPhone();
    ASSERT_TRUE(TestEnv::waitFor([&] { return screen->mianView()->leftView()->tip9Lab()->text() == "微信： wx2"; }));
    EXPECT_EQ(screen->mianView()->leftView()->tip8Lab()->text(), "邮箱： p@example.org");
}

// The grey code button ends where its row's lines end, and the code field
// stops before the button, on both code forms.
TEST_F(PhoneEmailLoginTest, CodeButtonsSitInsideTheirRow)
{
    // Base class pointers let one check serve both forms, whose views have different types.
    struct Form {
        const char* name;
        QWidget* card;
        QPushButton* button;
        QWidget* field;
    };
    PhoneLoginVC* phone = openPhone();
    const Form phoneForm { "phone", phone->mianView()->bgView(), phone->mianView()->codeBtn(),
        phone->mianView()->codeText() };
    const auto check = [](const Form& form) {
        SCOPED_TRACE(form.name);
        const QRect button = form.button->geometry();
        // QRect::right() is left + width - 1, hence the + 1. In a card 400 wide, a button at 250
        // with width 130 has right() 379, and 379 + 1 = 400 - 20. geometry() is relative to the
        // parent, so the sums need the button and field to be placed in the card's coordinates.
        EXPECT_EQ(button.right() + 1, form.card->width() - 20);
        EXPECT_LE(form.field->geometry().right(), button.left() - 10);
        // The width is measured with the button's own font, so the full title plus 16 pixels has
        // to fit whatever font is in use.
        EXPECT_GE(button.width(), form.button->fontMetrics().horizontalAdvance(QStringLiteral("获取验证码")) + 16);
    };
    // Checked before the e-mail screen takes its place, because the struct holds bare pointers
    // into the phone screen.
    check(phoneForm);
    EmailLoginVC* email = openEmail();
    check({ "email", email->mianView()->bgView(), email->mianView()->codeBtn(), email->mianView()->codeText() });
}
