/*
 * Builds the phone sign-in card in two passes: first the child views, in stacking order, then the
 * anchors that place them. Each row hangs from the one above, so changing a gap or an icon size
 * moves what follows. The form holds no sign-in logic; the buttons get their tags at creation and
 * are handed to reportClicks at the end.
 */
#include "account/PhoneMainVeiw.h"

#include "account/CountryChooser.h"
#include "account/FormTag.h"
#include "account/LoginButtonView.h"
#include "account/LoginStyle.h"
#include "kit/FormKeyboard.h"
#include "kit/ImageView.h"
#include "kit/LoginTextFieldView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"

#include <QLabel>
#include <QPushButton>

namespace {
// Five 17-pixel characters do not fit the 80-point button; 15 pixels do.
constexpr int kCodeButtonFont = 15;
}

// Members are initialised in declaration order, which differs from stacking order: m_downImg is
// declared before m_countryBtn yet must lie over it. Such views start as null here and are created
// in the body.
PhoneMainVeiw::PhoneMainVeiw(Desktop& desktop, QWidget* parent)
    : LoginFormView(desktop, QStringLiteral("手机号验证登录"), parent)
    , m_titltTipLab(
          Style::label(QStringLiteral("所有账号登录即注册，无需额外注册账号"), 15, LoginStyle::hintColor(), bgView()))
    , m_countryImg(new ImageView(QStringLiteral("fuwuqi"), bgView()))
    , m_downImg(nullptr)
    , m_countryBtn(new LoginButtonView(bgView()))
    , m_line1(LoginStyle::line(bgView()))
    , m_line2(nullptr)
    , m_line3(nullptr)
    , m_userImg(new ImageView(QStringLiteral("login_gj"), bgView()))
    , m_codeImg(nullptr)
    , m_phoneText(nullptr)
    , m_codeLab(nullptr)
    , m_codeText(nullptr)
    , m_cancleBtn(nullptr)
    , m_loginBtn(nullptr)
    , m_codeBtn(nullptr)
{
    // Children are created in drawing order: later ones lie on top.
    m_codeLab = Style::label(QStringLiteral("+86"), 15, color333333(), bgView());
    m_phoneText = LoginStyle::textField(QStringLiteral("请输入手机号码"), bgView());
    m_line2 = LoginStyle::line(bgView());
    m_codeImg = new ImageView(QStringLiteral("login_yzm"), bgView());
    m_codeText = LoginStyle::textField(QStringLiteral("请输入验证码"), bgView());
    m_codeBtn
        = LoginStyle::codeButton(QStringLiteral("获取验证码"), tagCode(FormTag::codeButton), bgView(), kCodeButtonFont);
    m_line3 = LoginStyle::line(bgView());
    m_downImg = new ImageView(QStringLiteral("down"), bgView());
    // The arrow overlaps the chooser's right end, and the white layer covers what the chooser
    // draws under it.
    ViewExt::setLayerBackgroundColor(m_downImg, Qt::white);
    m_loginBtn
        = LoginStyle::pillButton(QStringLiteral("登录"), LoginStyle::greenColor(), tagCode(FormTag::confirm), bgView());
    m_cancleBtn = LoginStyle::pillButton(QStringLiteral("返回"), QColor(0, 0, 0, 26), tagCode(FormTag::back), bgView());
    CountryChooser::setUp(m_countryBtn);

    QWidget* card = bgView();
    Anchors::make(titleLab()).top(card, 25).left(card, 20);
    Anchors::make(m_titltTipLab).top(titleLab(), 15, Anchors::Bottom).left(card, 20);
    Anchors::make(m_countryImg).left(card, 20).top(m_titltTipLab, 50, Anchors::Bottom).size(20, 20);
    // The chooser starts 20 + 20 + 15 = 55 from the card's left edge and is centred on the icon,
    // so its height of 30 does not affect the rows below.
    Anchors::make(m_countryBtn)
        .left(m_countryImg, 15, Anchors::Right)
        .right(card, -20)
        .centerY(m_countryImg)
        .height(30);
    Anchors::make(m_downImg).right(m_countryBtn).centerY(m_countryBtn).size(20, 20);
    Anchors::make(m_line1).left(card, 20).right(card, -20).top(m_countryImg, 15, Anchors::Bottom).height(1);
    Anchors::make(m_userImg).left(card, 20).top(m_line1, 20, Anchors::Bottom).size(20, 20);
    // The fixed width keeps the phone field in place whatever the length of the dial code: it
    // starts at 20 + 20 + 20 + 60 = 120 from the card's left edge.
    Anchors::make(m_codeLab).left(m_userImg, 20, Anchors::Right).centerY(m_userImg).width(60);
    Anchors::make(m_phoneText).left(m_codeLab, 0, Anchors::Right).right(card, -20).centerY(m_userImg).height(25);
    Anchors::make(m_line2).left(card, 20).right(card, -20).top(m_userImg, 15, Anchors::Bottom).height(1);
    LoginStyle::layoutCodeRows(
        card, m_line2, { m_codeImg, m_codeText, m_codeBtn, m_line3, m_loginBtn, m_cancleBtn }, 15, 50);

    reportClicks({ m_codeBtn, m_cancleBtn, m_loginBtn });
    // Enter in a field submits; the first empty field takes the focus.
    FormKeyboard::install(this, m_loginBtn);
}
