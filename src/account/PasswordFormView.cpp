/*
 * Builds a form for setting a password from a Layout that varies images, hints, gaps and optional
 * parts. The constructor first creates the children, then pairs the masked and plain password
 * fields, then stacks the rows from the title downwards, and finally connects the clicks. The
 * country row, its arrow and the code picture exist only when the layout asks for them, and the
 * rows below move up when the first is left out. A click on either eye ends in didTap(), which
 * uses the eye's tag to choose the pair to switch.
 */
#include "account/PasswordFormView.h"

#include "account/CountryChooser.h"
#include "account/FormTag.h"
#include "account/LoginButtonView.h"
#include "account/LoginSecureFieldView.h"
#include "account/LoginStyle.h"
#include "kit/ClickRecognizer.h"
#include "kit/FormKeyboard.h"
#include "kit/ImageView.h"
#include "kit/LayerView.h"
#include "kit/LoginTextFieldView.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"

#include <QLabel>
#include <QPushButton>

namespace {
// Both fields of a pair get the same hint, so it stays the same when the eye switches between
// them.
const QString kPasswordHint = QStringLiteral("请输入6-12位的数字字母组合");
const QString kConfirmHint = QStringLiteral("再次确认密码");
}

PasswordFormView::PasswordFormView(Desktop& desktop, const Layout& layout, QWidget* parent)
    : LoginFormView(desktop, layout.title, parent)
{
    // Children are created in drawing order: later ones lie on top.
    QWidget* card = bgView();
    // Without a country image none of these is created, and the later tests of m_countryBtn rely
    // on it being null then.
    if (!layout.countryImage.isEmpty()) {
        m_countryImg = new ImageView(layout.countryImage, card);
        m_countryBtn = new LoginButtonView(card);
        CountryChooser::setUp(m_countryBtn);
        m_line[0] = LoginStyle::line(card);
    }
    m_userImg = new ImageView(layout.accountImage, card);
    m_phoneText = LoginStyle::textField(layout.accountHint, card);
    m_line[1] = LoginStyle::line(card);
    m_codeImg = new ImageView(QStringLiteral("login_yzm"), card);
    m_codeText = LoginStyle::textField(QStringLiteral("请输入验证码"), card);
    m_codeBtn = LoginStyle::codeButton(layout.codeTitle, tagCode(FormTag::codeButton), card);
    if (layout.codePicture)
        m_iconImg = new ImageView(card);
    m_line[2] = LoginStyle::line(card);
    m_pwdImg = new ImageView(QStringLiteral("login_pwd"), card);
    m_pwdText = LoginStyle::secureField(kPasswordHint, card);
    m_pwd1Text = LoginStyle::textField(kPasswordHint, card);
    m_seeImg = new ImageView(QStringLiteral("login_by"), card);
    m_line[3] = LoginStyle::line(card);
    m_pwd1Img = new ImageView(QStringLiteral("login_pwd"), card);
    m_pwdAText = LoginStyle::secureField(kConfirmHint, card);
    m_pwdA1Text = LoginStyle::textField(kConfirmHint, card);
    m_see1Img = new ImageView(QStringLiteral("login_by"), card);
    m_line[4] = LoginStyle::line(card);
    m_studyCoeImg = new ImageView(layout.inviteImage, card);
    m_studyCodeText = LoginStyle::textField(QStringLiteral("邀请码（选填）"), card);
    // The arrow belongs to the country button, so it needs both the layout's flag and the button
    // itself.
    if (layout.countryArrow && m_countryBtn) {
        m_downImg = new ImageView(QStringLiteral("down"), card);
        ViewExt::setLayerBackgroundColor(m_downImg, Qt::white);
    }
    m_line[5] = LoginStyle::line(card);
    m_loginBtn
        = LoginStyle::pillButton(QStringLiteral("确认"), LoginStyle::greenColor(), tagCode(FormTag::confirm), card);
    // An alpha of 26 is below the limit of 128 in pillButton(), so this title comes out dark,
    // while the opaque green button above gets a white one.
    m_cancleBtn = LoginStyle::pillButton(QStringLiteral("返回"), QColor(0, 0, 0, 26), tagCode(FormTag::back), card);
    m_pwdTwins.attach(m_pwdText, m_pwd1Text, m_seeImg);
    m_confirmTwins.attach(m_pwdAText, m_pwdA1Text, m_see1Img);
    // didTap() tells the eyes apart by these tags: 0 for the password, 1 for its confirmation.
    LoginStyle::setTag(m_seeImg, 0);
    LoginStyle::setTag(m_see1Img, 1);

    // The title keeps clear of the window's top edge.
    Anchors::make(titleLab()).left(card, 20).top(card, kTitleTop);
    // Each row: its icon 20 from the card's left edge and 15 under the
    // separator above (30 under the title for the first), its input 15 right
    // of the icon, and a separator 15 under the icon.
    QWidget* above = titleLab();
    int gap = 30;
    // Both above and gap are captured by reference and moved on by each call, so the calls must
    // follow the order on screen. The first icon starts 30 under the title and its line at 65; the
    // next icon starts at 66 + 15 = 81. Each further row adds 15 + 20 + 15 + 1 = 51.
    auto row = [&](ImageView* icon, LayerView* line) {
        Anchors::make(icon).left(card, 20).top(above, gap, Anchors::Bottom).size(20, 20);
        Anchors::make(line).left(card, 20).right(card, -20).top(icon, 15, Anchors::Bottom).height(1);
        above = line;
        gap = 15;
    };
    // The right argument is a positive distance from the card's right edge and is negated for the
    // anchor; 50 ends the field 50 short of it.
    auto input = [&](QWidget* field, ImageView* icon, int right, int height) {
        Anchors::make(field).left(icon, 15, Anchors::Right).centerY(icon).right(card, -right).height(height);
    };
    if (m_countryBtn) {
        row(m_countryImg, m_line[0]);
        input(m_countryBtn, m_countryImg, 20, 30);
        if (m_downImg)
            Anchors::make(m_downImg).right(m_countryBtn).centerY(m_countryBtn).size(20, 20);
    }
    // When there is no country row this is the first call, so the account row takes the gap of 30
    // under the title.
    row(m_userImg, m_line[1]);
    input(m_phoneText, m_userImg, 20, 25);
    row(m_codeImg, m_line[2]);
    if (layout.codePicture) {
        input(m_codeText, m_codeImg, 200, 25);
        Anchors::make(m_codeBtn).centerY(m_codeImg).right(card, -20).size(
            LoginStyle::codeButtonSize(m_codeBtn, { layout.codeTitle, QStringLiteral("发送"), QStringLiteral("59s") })
                .width(),
            30);
        // The picture sits directly against the button's left edge, so it shifts with the button's
        // width.
        Anchors::make(m_iconImg).centerY(m_codeImg).right(m_codeBtn, 0, Anchors::Left).size(80, 40);
    } else {
        // Leaves room for the button: a widest title of 85 pixels makes it 109 wide, so its left
        // edge is 129 from the card's right, just clear of the field's 130.
        input(m_codeText, m_codeImg, 130, 25);
        Anchors::make(m_codeBtn).centerY(m_codeImg).right(card, -20).size(
            LoginStyle::codeButtonSize(m_codeBtn, { layout.codeTitle, QStringLiteral("发送"), QStringLiteral("59s") })
                .width(),
            30);
    }
    row(m_pwdImg, m_line[3]);
    // Both fields of the pair get identical anchors, so switching between them does not move the
    // text. The 50 on the right keeps the field clear of the eye: 20 of margin, 20 for a 20-point
    // eye and 10 of space.
    input(m_pwdText, m_pwdImg, 50, 25);
    input(m_pwd1Text, m_pwdImg, 50, 25);
    Anchors::make(m_seeImg).right(card, -20).centerY(m_pwdImg).size(layout.passwordEyeSize, layout.passwordEyeSize);
    row(m_pwd1Img, m_line[4]);
    input(m_pwdAText, m_pwd1Img, 50, 25);
    input(m_pwdA1Text, m_pwd1Img, 50, 25);
    Anchors::make(m_see1Img).right(card, -20).centerY(m_pwd1Img).size(20, 20);
    row(m_studyCoeImg, m_line[5]);
    input(m_studyCodeText, m_studyCoeImg, 50, 25);
    // Anchored to the last separator, so a row added at the end must use m_line[5] or this anchor
    // has to change.
    Anchors::make(m_loginBtn).left(card, 20).right(card, -20).top(m_line[5], 15, Anchors::Bottom).height(40);
    Anchors::make(m_cancleBtn)
        .left(card, 20)
        .right(card, -20)
        .top(m_loginBtn, layout.backGap, Anchors::Bottom)
        .height(40);

    // The two eyes share one handler, which passes on the clicked view so that didTap() can read
    // its tag.
    for (ImageView* eye : { m_seeImg, m_see1Img }) {
        eye->setCursor(Qt::PointingHandCursor);
        ClickRecognizer::attach(eye, [this](ClickRecognizer& r) { didTap(r.view()); });
    }
    reportClicks({ m_codeBtn, m_cancleBtn, m_loginBtn });
    // Enter in a field submits; the first empty field takes the focus.
    FormKeyboard::install(this, m_loginBtn);
}

void PasswordFormView::didTap(QWidget* eye)
{
    // Any tag other than 1 switches the password pair, including the 0 that an untagged or null
    // view gives.
    if (LoginStyle::tag(eye) == 1)
        m_confirmTwins.toggle();
    else
        m_pwdTwins.toggle();
}
