/*
 * Builds the account sign-in form: a fixed-size card with the account, code and password rows, and
 * below it the buttons and the other ways to sign in. Apart from the eye image, which didTap
 * handles, this class connects no clicks itself; LoginMianView attaches to the controls through
 * the accessors and reads the tags set here. Positions run in a chain from the card's top, so a
 * changed gap shifts everything below it.
 */
#include "account/LoginPwdView.h"

#include "account/CounstomImgBtnView.h"
#include "account/LoginItem.h"
#include "account/LoginSecureFieldView.h"
#include "account/LoginSelectButtonView.h"
#include "account/LoginStyle.h"
#include "kit/ClickRecognizer.h"
#include "kit/FormKeyboard.h"
#include "kit/ImageView.h"
#include "kit/LayerView.h"
#include "kit/LoginTextFieldView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "platform/ui/Anchors.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

// Members are initialised in the order of their declaration, so m_bgView has to stay ahead of the
// controls that use it as parent, and m_twins behind the two password fields and the eye image it
// receives.
LoginPwdView::LoginPwdView(QWidget* parent)
    : QWidget(parent)
    , m_bgView(LoginStyle::card(this))
    , m_titleLab(Style::label(QStringLiteral("账号验证登录"), 20, Qt::black, m_bgView))
    , m_titltTipLab(
          Style::label(QStringLiteral("所有账号登录即注册，无需额外注册账号"), 15, LoginStyle::hintColor(), m_bgView))
    , m_line2(LoginStyle::line(m_bgView))
    , m_line3(LoginStyle::line(m_bgView))
    , m_line4(LoginStyle::line(m_bgView))
    , m_codeImg(new ImageView(QStringLiteral("login_yzm"), m_bgView))
    , m_userImg(new ImageView(QStringLiteral("login_user"), m_bgView))
    , m_pwdImg(new ImageView(QStringLiteral("login_pwd"), m_bgView))
    , m_seeImg(new ImageView(QStringLiteral("login_by"), m_bgView))
    , m_phoneText(LoginStyle::textField(QStringLiteral("请输入账号"), m_bgView))
    , m_phoneTipLab(Style::label(
          QStringLiteral("方便您的记忆，最好输入手机/邮箱等印象深刻的账户名"), 12, LoginStyle::hintColor(), m_bgView))
    , m_pwdTipLab(Style::label(QStringLiteral("密码为6-12位的数字字母组合"), 12, LoginStyle::hintColor(), m_bgView))
    , m_codeText(LoginStyle::textField(QStringLiteral("请输入验证码"), m_bgView))
    , m_iconImg(new ImageView(m_bgView))
    , m_reflshImg(new ImageView(QStringLiteral("refash"), m_bgView))
    , m_pwdText(LoginStyle::secureField(QStringLiteral("请输入密码"), m_bgView))
    , m_pwd1Text(LoginStyle::textField(QStringLiteral("请输入密码"), m_bgView))
    , m_autoButton(new LoginSelectButtonView(this))
    , m_loginBtn(LoginStyle::pillButton(
          QStringLiteral("立即登录"), LoginStyle::greenColor(), tagCode(LoginItem::signIn), this))
    , m_forgetLab(Style::label(QStringLiteral("忘记密码?"), 14, color999999(), this))
    , m_ohterLab(Style::label(QStringLiteral("———— 其他登录方式 ————"), 14, accentColor(), this))
    , m_emailLab(new CounstomImgBtnView(this))
    , m_phoneLab(new CounstomImgBtnView(this))
    , m_tipLab(Style::label(
          QStringLiteral("Please select the service area that suits you in the upper left corner to experience more!"),
          9, color666666(), this))
    , m_twins(m_pwdText, m_pwd1Text, m_seeImg)
{
    // LoginMianView reads this tag back on a click and reports it as the code 2, so the label has
    // to carry it before it can be clicked.
    LoginStyle::setTag(m_forgetLab, tagCode(LoginItem::forgetPassword));
    LoginStyle::setTag(m_ohterLab, tagCode(LoginItem::forgetPassword));
    LoginStyle::setTag(m_tipLab, tagCode(LoginItem::signIn));
    m_tipLab->setAlignment(Qt::AlignCenter);
    m_tipLab->setWordWrap(true);
    m_emailLab->textFiled()->setText(QStringLiteral("邮箱验证"));
    m_emailLab->logoImg()->setImageName(QStringLiteral("login_email"));
    m_phoneLab->textFiled()->setText(QStringLiteral("手机验证"));
    m_phoneLab->logoImg()->setImageName(QStringLiteral("login_phone"));
    m_forgetLab->setCursor(Qt::PointingHandCursor);
    m_emailLab->setCursor(Qt::PointingHandCursor);
    m_phoneLab->setCursor(Qt::PointingHandCursor);
    m_iconImg->setCursor(Qt::PointingHandCursor);
    m_reflshImg->setCursor(Qt::PointingHandCursor);

    QWidget* card = m_bgView;
    // The size is fixed because the controls outside the card hang from its bottom edge: at 290
    // high, the auto sign-in box and the forgotten-password label start at 300.
    Anchors::make(m_bgView).top(this).left(this).size(400, 290);
    // The labels of the card take the line heights of their fonts, so the
    // rows fit the 290-point card.
    Anchors::make(m_titleLab).top(card, 10).left(card, 20).height(24);
    // From here the rows add up as follows: title 10 to 34, hint 49 to 67, account icon 97 to 117,
    // line at 132, tip 140 to 155, code icon 175 to 195, line at 210, password icon 226 to 246,
    // line at 261, last tip 267 to 282. That leaves 8 spare, so a larger gap soon runs past the
    // card.
    Anchors::make(m_titltTipLab).top(m_titleLab, 15, Anchors::Bottom).left(card, 20).height(18);
    Anchors::make(m_userImg).left(card, 20).top(m_titltTipLab, 30, Anchors::Bottom).size(20, 20);
    Anchors::make(m_phoneText).left(m_userImg, 10, Anchors::Right).right(card, -20).centerY(m_userImg).height(25);
    Anchors::make(m_line2).left(card, 20).right(card, -20).top(m_userImg, 15, Anchors::Bottom).height(1);
    Anchors::make(m_phoneTipLab).left(card, 20).top(m_line2, 7, Anchors::Bottom).height(15);
    Anchors::make(m_codeImg).left(card, 20).top(m_phoneTipLab, 20, Anchors::Bottom).size(20, 20);
    // The field stops 150 short of the right edge to leave room for two images: the 80-wide one
    // spans 120 to 40 from that edge and the 20-wide one 30 to 10.
    Anchors::make(m_codeText).left(m_codeImg, 15, Anchors::Right).right(card, -150).centerY(m_codeImg).height(25);
    Anchors::make(m_iconImg).right(card, -40).centerY(m_codeImg).size(80, 40);
    Anchors::make(m_reflshImg).right(card, -10).centerY(m_codeImg).size(20, 20);
    Anchors::make(m_line3).left(card, 20).right(card, -20).top(m_codeImg, 15, Anchors::Bottom).height(1);
    Anchors::make(m_pwdImg).left(card, 20).top(m_line3, 15, Anchors::Bottom).size(20, 20);
    // Both password fields get the same rectangle, so the row does not shift when m_twins switches
    // between them. They end 50 from the right edge, clear of the eye image, which spans 35 to 20.
    Anchors::make(m_pwdText).left(m_pwdImg, 10, Anchors::Right).right(card, -50).centerY(m_pwdImg).height(25);
    Anchors::make(m_pwd1Text).left(m_pwdImg, 10, Anchors::Right).right(card, -50).centerY(m_pwdImg).height(25);
    Anchors::make(m_seeImg).right(card, -20).centerY(m_pwdImg).size(15, 15);
    Anchors::make(m_line4).left(card, 20).right(card, -20).top(m_pwdImg, 15, Anchors::Bottom).height(1);
    Anchors::make(m_pwdTipLab).left(card, 20).top(m_line4, 5, Anchors::Bottom).height(15);
    Anchors::make(m_autoButton).left(card, 20).top(card, 10, Anchors::Bottom).size(100, 25);
    Anchors::make(m_forgetLab).right(card, -20).top(card, 10, Anchors::Bottom).height(25);
    // The button hangs from the label above it and spans 345 to 385, given the label's 300 to 325.
    Anchors::make(m_loginBtn).left(card, 20).right(card, -20).top(m_forgetLab, 20, Anchors::Bottom).height(40);
    // No height is given here, so the two choices below move with the height of this label's font.
    Anchors::make(m_ohterLab).centerX(this).top(m_loginBtn, 30, Anchors::Bottom);
    // The centres lie 60 to either side of the middle and each view is 100 wide, which leaves a
    // gap of 20 between them.
    Anchors::make(m_emailLab).centerX(this, -60).top(m_ohterLab, 20, Anchors::Bottom).size(100, 60);
    Anchors::make(m_phoneLab).centerX(this, 60).top(m_ohterLab, 20, Anchors::Bottom).size(100, 60);
    // Pinning both sides to the card gives the label a definite width of 400, which its word wrap
    // needs to break the long sentence.
    Anchors::make(m_tipLab).left(card).right(card).top(m_emailLab, 10, Anchors::Bottom);

    m_seeImg->setCursor(Qt::PointingHandCursor);
    ClickRecognizer::attach(m_seeImg, [this](ClickRecognizer&) { didTap(); });
    // Enter in a field submits; the first empty field takes the focus.
    FormKeyboard::install(this, m_loginBtn);
}

// The switch goes through m_twins, which was given both fields and the eye image, so this method
// keeps no state of its own about which field is in use.
void LoginPwdView::didTap()
{
    m_twins.toggle();
}

// Qt offers an ignored press to the parent, so accepting it stops a click on an empty part of the
// form here.
void LoginPwdView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void LoginPwdView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
