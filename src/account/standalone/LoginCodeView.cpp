/*
 * Lays out a small sign-in form from plain Qt fields, two dark buttons and a label. Tags are
 * stored on the three clickable controls, but nothing here connects them to a handler.
 */
#include "account/standalone/LoginCodeView.h"

#include "account/LoginStyle.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "platform/ui/Anchors.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {
// The tag is stored on the button for whoever handles its click; the parent owns the button
// through Qt's object tree.
QPushButton* darkButton(const QString& title, int tag, int pixelSize, QWidget* parent)
{
    auto* b = new QPushButton(title, parent);
    b->setFlat(true);
    b->setFont(systemFont(pixelSize));
    b->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-radius: 5px; color: white; background-color: #333333; }"));
    LoginStyle::setTag(b, tag);
    return b;
}
}

LoginCodeView::LoginCodeView(QWidget* parent)
    : QWidget(parent)
    , m_phoneText(new QLineEdit(this))
    , m_pwdText(new QLineEdit(this))
    , m_codeBtn(darkButton(QStringLiteral("发送验证码"), 3, 11, this))
    , m_loginBtn(darkButton(QStringLiteral("立即登录"), 4, 13, this))
    , m_emailLab(Style::label(QStringLiteral("注册"), 12, color999999(), this))
{
    m_phoneText->setPlaceholderText(QStringLiteral("手机号"));
    m_pwdText->setPlaceholderText(QStringLiteral("验证码"));
    LoginStyle::setTag(m_emailLab, 6);
    Anchors::make(m_phoneText).left(this, 25).right(this, -25).top(this, 30);
    // Ends 115 from the right edge to clear the code button: 25 of margin and 80 of button leave a
    // gap of 10.
    Anchors::make(m_pwdText).left(this, 25).right(this, -115).top(m_phoneText, 15, Anchors::Bottom);
    Anchors::make(m_codeBtn).right(this, -25).centerY(m_pwdText).size(80, 20);
    Anchors::make(m_loginBtn).left(this, 25).right(this, -25).top(m_pwdText, 20, Anchors::Bottom).height(25);
    Anchors::make(m_emailLab).centerX(this).top(m_loginBtn, 15, Anchors::Bottom).height(25);
}

// Accepting keeps the press from travelling on to the parent widget; the release below does the
// same.
void LoginCodeView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void LoginCodeView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
