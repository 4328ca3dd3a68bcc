/*
 * Joins the left panel and the sign-in form and funnels the form's clicks into one callback.
 * Sign-in and forgotten password take their code from the tag that LoginPwdView put on the
 * control, while the e-mail, phone and auto sign-in controls have theirs fixed here. The auto
 * sign-in state lives in this class and is held in memory only.
 */
#include "account/LoginMianView.h"

#include "account/CounstomImgBtnView.h"
#include "account/LoginLeftView.h"
#include "account/LoginPwdView.h"
#include "account/LoginSelectButtonView.h"
#include "account/LoginStyle.h"
#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"
#include "platform/ui/Anchors.h"

#include <QLabel>
#include <QPushButton>

LoginMianView::LoginMianView(Desktop& desktop, QWidget* parent)
    : LayerView(parent)
    , m_leftView(new LoginLeftView(desktop, this))
    , m_pwdView(new LoginPwdView(this))
{
    setBackgroundColor(Qt::white);
    // The two parts need 380 + 400 + 20 = 800 of width; in a narrower window they would overlap.
    Anchors::make(m_leftView).left(this).top(this).bottom(this).width(380);
    Anchors::make(m_pwdView).right(this, -20).top(this).bottom(this).width(400);

    connect(m_pwdView->loginBtn(), &QPushButton::clicked, this,
        [this] { report(static_cast<LoginItem>(LoginStyle::tag(m_pwdView->loginBtn()))); });
    ClickRecognizer::attach(m_pwdView->forgetLab(),
        [this](ClickRecognizer& r) { report(static_cast<LoginItem>(LoginStyle::tag(r.view()))); });
    ClickRecognizer::attach(m_pwdView->emailLab(), [this](ClickRecognizer&) { report(LoginItem::emailSignIn); });
    ClickRecognizer::attach(m_pwdView->autoButton(), [this](ClickRecognizer&) { didTap1(); });
    ClickRecognizer::attach(m_pwdView->phoneLab(), [this](ClickRecognizer&) { report(LoginItem::phoneSignIn); });
}

void LoginMianView::report(LoginItem item)
{
    if (didSelectItem)
        didSelectItem(tagCode(item));
}

void LoginMianView::didTap1()
{
    // The flag flips before the report, so a handler that calls isAutoLogin() gets the new state.
    m_isAutoLogin = !m_isAutoLogin;
    m_pwdView->autoButton()->logoImg()->setImageName(
        m_isAutoLogin ? QStringLiteral("login_select") : QStringLiteral("login_nomel"));
    report(LoginItem::autoSignIn);
}
