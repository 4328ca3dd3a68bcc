/*
 * Lays out the e-mail row of the sign-in card here and leaves the code row and both pill buttons
 * to the shared layout in LoginStyle. Each button is created with its FormTag number; a click
 * passes through reportClicks of the base class, which has that number read back and handed to
 * didSelectItem. The form checks no input itself, so the handler has to read the fields through
 * the accessors.
 */
#include "account/EmailMainView.h"

#include "account/FormTag.h"
#include "account/LoginStyle.h"
#include "kit/FormKeyboard.h"
#include "kit/ImageView.h"
#include "kit/LoginTextFieldView.h"
#include "kit/Style.h"
#include "platform/ui/Anchors.h"

#include <QLabel>
#include <QPushButton>

namespace {
// Five 17-pixel characters do not fit the 80-point button; 15 pixels do.
constexpr int kCodeButtonFont = 15;
}

// The base class has already built the card when these members are initialised, which is why
// bgView() can serve as their parent.
EmailMainView::EmailMainView(Desktop& desktop, QWidget* parent)
    : LoginFormView(desktop, QStringLiteral("邮箱验证登录"), parent)
    , m_titltTipLab(
          Style::label(QStringLiteral("所有账号登录即注册，无需额外注册账号"), 15, LoginStyle::hintColor(), bgView()))
    , m_userImg(new ImageView(QStringLiteral("login_email"), bgView()))
    , m_phoneText(LoginStyle::textField(QStringLiteral("请输入电子邮件"), bgView()))
    , m_line2(LoginStyle::line(bgView()))
    , m_codeImg(new ImageView(QStringLiteral("login_yzm"), bgView()))
    , m_codeText(LoginStyle::textField(QStringLiteral("请输入验证码"), bgView()))
    , m_codeBtn(
          LoginStyle::codeButton(QStringLiteral("获取验证码"), tagCode(FormTag::codeButton), bgView(), kCodeButtonFont))
    , m_line3(LoginStyle::line(bgView()))
    , m_loginBtn(
          LoginStyle::pillButton(QStringLiteral("登录"), LoginStyle::greenColor(), tagCode(FormTag::confirm), bgView()))
    , m_cancleBtn(LoginStyle::pillButton(QStringLiteral("返回"), QColor(0, 0, 0, 26), tagCode(FormTag::back), bgView()))
{
    QWidget* card = bgView();
    Anchors::make(titleLab()).top(card, 30).left(card, 20);
    Anchors::make(m_titltTipLab).top(titleLab(), 15, Anchors::Bottom).left(card, 20);
    // This icon positions the row: the field is centred on it and the line hangs 25 below it, so
    // moving the icon moves both.
    Anchors::make(m_userImg).left(card, 20).top(m_titltTipLab, 70, Anchors::Bottom).size(20, 20);
    Anchors::make(m_phoneText).left(m_userImg, 10, Anchors::Right).right(card, -20).centerY(m_userImg).height(25);
    Anchors::make(m_line2).left(card, 20).right(card, -20).top(m_userImg, 25, Anchors::Bottom).height(1);
    LoginStyle::layoutCodeRows(
        card, m_line2, { m_codeImg, m_codeText, m_codeBtn, m_line3, m_loginBtn, m_cancleBtn }, 20, 60);

    reportClicks({ m_codeBtn, m_cancleBtn, m_loginBtn });
    // Enter in a field submits; the first empty field takes the focus.
    FormKeyboard::install(this, m_loginBtn);
}
