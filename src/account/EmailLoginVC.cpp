/*
 * Signs in with an e-mail address and a mailed code. The form is built once and wired to the base
 * class, whose requestCode and signIn send what sendEmail and login gather from its fields.
 */
#include "account/EmailLoginVC.h"

#include "account/EmailMainView.h"
#include "account/LoginFlow.h"
#include "kit/LoginTextFieldView.h"
#include "kit/TipAlertView.h"

EmailMainView* EmailLoginVC::mianView()
{
    if (m_mianView)
        return m_mianView;
    m_mianView = new EmailMainView(desktop(), this);
    m_mianView->didSelectItem = itemHandler();
    useCodeButton(m_mianView->codeBtn());
    useContactPanel(m_mianView->leftView());
    return m_mianView;
}

QWidget* EmailLoginVC::formView()
{
    return mianView();
}

void EmailLoginVC::sendEmail()
{
    const QString email = mianView()->phoneText()->text();
    if (email.isEmpty()) {
        // Shows the tip directly, as asking for a code does not touch the confirm flag.
        TipAlertView::of(*this).showMessage(QStringLiteral("请输入邮箱"), this);
        return;
    }
    QJsonObject parameters;
    parameters.insert(QStringLiteral("email"), email);
    requestCode(&AccountApi::sendEmail, parameters);
}

void EmailLoginVC::login()
{
    const QString email = mianView()->phoneText()->text();
    if (email.isEmpty()) {
        // Goes through refuse(), which also clears the confirm flag; with a plain tip the next
        // confirm click would be ignored.
        refuse(QStringLiteral("请输入邮箱"));
        return;
    }
    // The member can be used directly because mianView() above has already built the form.
    const QString code = m_mianView->codeText()->text();
    if (code.isEmpty()) {
        refuse(QStringLiteral("请输入验证码"));
        return;
    }
    QJsonObject parameters;
    parameters.insert(QStringLiteral("type"), 10);
    parameters.insert(QStringLiteral("account"), email);
    parameters.insert(QStringLiteral("code"), code);
    parameters.insert(QStringLiteral("osRegister"), LoginFlow::osRegisterValue());
    signIn(&AccountApi::newLogin, parameters, QStringLiteral("登录中..."));
}
