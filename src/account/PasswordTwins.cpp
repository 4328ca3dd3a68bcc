/*
 * Keeps one password in two fields and copies the text across at the moment of a switch, so
 * between switches the hidden field may hold older text.
 */
#include "account/PasswordTwins.h"

#include "account/LoginSecureFieldView.h"
#include "kit/ImageView.h"
#include "kit/LoginTextFieldView.h"

#include <QLineEdit>

PasswordTwins::PasswordTwins(LoginSecureFieldView* secure, LoginTextFieldView* plain, ImageView* eye)
{
    attach(secure, plain, eye);
}

// All three views must be non-null, since each is called at once; binding again returns the pair
// to the masked state.
void PasswordTwins::attach(LoginSecureFieldView* secure, LoginTextFieldView* plain, ImageView* eye)
{
    m_secure = secure;
    m_plain = plain;
    m_eye = eye;
    m_shown = false;
    m_eye->setImageName(QStringLiteral("login_by"));
    m_secure->setHidden(false);
    m_plain->setHidden(true);
}

void PasswordTwins::toggle()
{
    if (!m_secure)
        return;
    // Flipped first, so from here m_shown means the new state and the copy runs from the field
    // still on screen.
    m_shown = !m_shown;
    m_eye->setImageName(m_shown ? QStringLiteral("login_zy") : QStringLiteral("login_by"));
    if (m_shown)
        m_plain->setText(m_secure->text());
    else
        m_secure->setText(m_plain->text());
    // Show the twin before focusing it: a hidden field cannot take focus.
    m_secure->setHidden(m_shown);
    m_plain->setHidden(!m_shown);
    QLineEdit* field = m_shown ? m_plain->textFiled() : m_secure->textFiled();
    field->setFocus(Qt::OtherFocusReason);
}

QString PasswordTwins::shownText() const
{
    if (!m_secure)
        return QString();
    return m_shown ? m_plain->text() : m_secure->text();
}
