/*
 * Builds the account registration form, a left panel beside a card of rows, and turns clicks into
 * numbers for its owner. Clicks take three paths: the eyes go to didTap and stay inside the form,
 * the buttons go through didTap1, which reports their tag, and the link goes through didTapphone,
 * which reports a fixed 4. Views must exist before the twins are attached and the anchors refer to
 * them. The form checks no input itself.
 */
#include "account/RegisterMainView.h"

#include "account/CounstomImgBtnView.h"
#include "account/LayerView.h"
#include "account/LoginLeftView.h"
#include "account/LoginSecureFieldView.h"
#include "account/LoginStyle.h"
#include "account/LoginTextFieldView.h"
#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"
#include "platform/Anchors.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {
// Each hint is given to a masked field and its plain twin, so an empty entry reads the same in
// either state.
const QString kPasswordHint = QStringLiteral("请输入6-12位的数字字母组合");
const QString kConfirmHint = QStringLiteral("再次确认密码");
}

RegisterMainView::RegisterMainView(QWidget* parent)
    : QWidget(parent)
    , m_leftView(new LoginLeftView(this))
    , m_bgView(LoginStyle::card(this))
{
    QWidget* card = m_bgView;
    m_titleLab = LoginStyle::label(QStringLiteral("账号注册"), 20, Qt::black, card);
    m_userImg = new ImageView(QStringLiteral("login_user"), card);
    m_phoneText = LoginStyle::textField(QStringLiteral("请输入账号"), card);
    // Separators take slots 1 to 5 here, each one closing the row of the same position; slot 0 is
    // not set by this constructor.
    m_line[1] = LoginStyle::line(card);
    m_codeImg = new ImageView(QStringLiteral("login_yzm"), card);
    m_codeText = LoginStyle::textField(QStringLiteral("请输入验证码"), card);
    m_codeBtn = LoginStyle::codeButton(QStringLiteral("重新获取"), 1, card);
    // Created without an image name, unlike the other icons, so the picture has to be set on it
    // from outside this constructor.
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
    m_studyCoeImg = new ImageView(QStringLiteral("login_pwd"), card);
    m_studyCodeText = LoginStyle::textField(QStringLiteral("邀请码（选填）"), card);
    m_line[5] = LoginStyle::line(card);
    m_loginBtn = LoginStyle::pillButton(QStringLiteral("确认"), LoginStyle::greenColor(), 3, card);
    m_cancleBtn = LoginStyle::pillButton(QStringLiteral("返回"), QColor(0, 0, 0, 26), 2, card);
    m_rigsterPLab = new CounstomImgBtnView(card);
    m_rigsterPLab->setCursor(Qt::PointingHandCursor);
    // Attaching needs all three views of a pair and hides the plain twin; until then both fields
    // would show at once and a toggle would do nothing.
    m_pwdTwins.attach(m_pwdText, m_pwd1Text, m_seeImg);
    m_confirmTwins.attach(m_pwdAText, m_pwdA1Text, m_see1Img);
    // These tags choose a pair in didTap and are separate from the button tags: the 1 here is
    // never reported as the code button's 1, because eyes do not pass through didTap1.
    LoginStyle::setTag(m_seeImg, 0);
    LoginStyle::setTag(m_see1Img, 1);

    Anchors::make(m_leftView).left(this).top(this).bottom(this).width(400);
    Anchors::make(m_bgView).top(this).bottom(this).right(this, -20).width(380);
    Anchors::make(m_titleLab).left(card, 20).top(card);
    Anchors::make(m_userImg).left(card, 20).top(m_titleLab, 30, Anchors::Bottom).size(20, 20);
    Anchors::make(m_phoneText).left(m_userImg, 15, Anchors::Right).centerY(m_userImg).right(card, -20).height(25);
    Anchors::make(m_line[1]).left(card, 20).right(card, -20).top(m_userImg, 15, Anchors::Bottom).height(1);
    Anchors::make(m_codeImg).left(card, 20).top(m_line[1], 15, Anchors::Bottom).size(20, 20);
    // The field ends 200 from the card's right edge to leave room for its neighbours: 20 of
    // margin, 70 of button and 80 of picture make 170, which leaves a gap of 30.
    Anchors::make(m_codeText).left(m_codeImg, 15, Anchors::Right).centerY(m_codeImg).right(card, -200).height(25);
    Anchors::make(m_codeBtn).centerY(m_codeImg).right(card, -20).size(70, 30);
    Anchors::make(m_iconImg).centerY(m_codeImg).right(m_codeBtn, 0, Anchors::Left).size(80, 40);
    // From the password row on, separators follow at a steady step: 15 above the icon, 20 of icon,
    // 15 below it and 1 of line, 51 in all.
    Anchors::make(m_line[2]).left(card, 20).right(card, -20).top(m_codeImg, 15, Anchors::Bottom).height(1);
    Anchors::make(m_pwdImg).left(card, 20).top(m_line[2], 15, Anchors::Bottom).size(20, 20);
    // Both twins take identical anchors, so a switch does not move the text. Ending at 50 leaves
    // 15 before this row's eye (20 + 15) and 10 before the larger one in the confirmation row (20
    // + 20).
    Anchors::make(m_pwdText).left(m_pwdImg, 15, Anchors::Right).centerY(m_pwdImg).right(card, -50).height(25);
    Anchors::make(m_pwd1Text).left(m_pwdImg, 15, Anchors::Right).centerY(m_pwdImg).right(card, -50).height(25);
    Anchors::make(m_seeImg).right(card, -20).centerY(m_pwdImg).size(15, 15);
    Anchors::make(m_line[3]).left(card, 20).right(card, -20).top(m_pwdImg, 15, Anchors::Bottom).height(1);
    Anchors::make(m_pwd1Img).left(card, 20).top(m_line[3], 15, Anchors::Bottom).size(20, 20);
    Anchors::make(m_pwdAText).left(m_pwd1Img, 15, Anchors::Right).centerY(m_pwd1Img).right(card, -50).height(25);
    Anchors::make(m_pwdA1Text).left(m_pwd1Img, 15, Anchors::Right).centerY(m_pwd1Img).right(card, -50).height(25);
    Anchors::make(m_see1Img).right(card, -20).centerY(m_pwd1Img).size(20, 20);
    Anchors::make(m_line[4]).left(card, 20).right(card, -20).top(m_pwd1Img, 15, Anchors::Bottom).height(1);
    Anchors::make(m_studyCoeImg).left(card, 20).top(m_line[4], 15, Anchors::Bottom).size(20, 20);
    Anchors::make(m_studyCodeText).left(m_studyCoeImg, 15, Anchors::Right).centerY(m_studyCoeImg).right(card, -50).height(25);
    Anchors::make(m_line[5]).left(card, 20).right(card, -20).top(m_studyCoeImg, 15, Anchors::Bottom).height(1);
    Anchors::make(m_loginBtn).left(card, 20).right(card, -20).top(m_line[5], 15, Anchors::Bottom).height(40);
    Anchors::make(m_cancleBtn).left(card, 20).right(card, -20).top(m_loginBtn, 10, Anchors::Bottom).height(40);
    Anchors::make(m_rigsterPLab).centerX(card).top(m_cancleBtn, 20, Anchors::Bottom).size(100, 60);

    for (ImageView* eye : { m_seeImg, m_see1Img }) {
        eye->setCursor(Qt::PointingHandCursor);
        // The recognizer hands over the view it is attached to, so one handler serves both eyes
        // and the tag tells them apart.
        ClickRecognizer::attach(eye, [this](ClickRecognizer& r) { didTap(r.view()); });
    }
    // The button is captured by value, so each connection keeps its own after the loop ends; with
    // this as context, Qt drops the connection when the form is destroyed.
    for (QPushButton* button : { m_codeBtn, m_cancleBtn, m_loginBtn })
        connect(button, &QPushButton::clicked, this, [this, button] { didTap1(button); });
    ClickRecognizer::attach(m_rigsterPLab, [this](ClickRecognizer&) { didTapphone(); });
}

void RegisterMainView::didTap(QWidget* eye)
{
    if (LoginStyle::tag(eye) == 1)
        m_confirmTwins.toggle();
    else
        m_pwdTwins.toggle();
}

void RegisterMainView::didTap1(QWidget* view)
{
    // An empty std::function throws when called, so a click before the owner has set the callback
    // is ignored.
    if (didSelectItem)
        didSelectItem(LoginStyle::tag(view));
}

// The link carries no tag; its number is fixed here and must stay distinct from the button tags 1,
// 2 and 3.
void RegisterMainView::didTapphone()
{
    if (didSelectItem)
        didSelectItem(4);
}

// An accepted mouse event stops at this widget, while QWidget's default would ignore it and let Qt
// offer it to the parent. The release is treated the same way, so the parent sees neither half of
// a click on the form's background.
void RegisterMainView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void RegisterMainView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
