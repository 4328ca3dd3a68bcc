/*
 * Handles phone registration: the code button sends the entered number to the base class to
 * request a code, and confirm checks the fields before passing one JSON request to the shared
 * signIn path. The form is always reached through mianView().
 */
#include "account/standalone/RegisterPhoneVC.h"

#include "account/LoginFlow.h"
#include "account/standalone/RegisterPhoneMainView.h"
#include "kit/LoginTextFieldView.h"

#include <QLabel>

RegisterPhoneMainView* RegisterPhoneVC::mianView()
{
    return phoneCodeForm(m_mianView, QStringLiteral("手机号注册"));
}

QWidget* RegisterPhoneVC::formView()
{
    return mianView();
}

void RegisterPhoneVC::sendCode()
{
    sendMobileCode(mianView()->phoneText()->text());
}

void RegisterPhoneVC::registerAccount()
{
    RegisterPhoneMainView* form = mianView();
    const QString account = form->phoneText()->text();
    const QString code = form->codeText()->text();
    const QString password = form->shownPassword();
    QString message;
    // Only the first problem is reported: with account and code both empty, the user sees the
    // account message.
    if (account.isEmpty())
        message = QStringLiteral("请输入账号");
    else if (code.isEmpty())
        message = QStringLiteral("请输入验证码");
    else
        message = newPasswordTip(password, form->shownConfirmation());
    if (!message.isEmpty()) {
        refuse(message);
        return;
    }
    // Reached only when the checks pass, so a refused attempt does not take over the chosen
    // country.
    takeChosenCountry();
    QJsonObject parameters;
    insertCountry(parameters);
    parameters.insert(QStringLiteral("account"), account);
    parameters.insert(QStringLiteral("verificationCode"), code);
    parameters.insert(QStringLiteral("password"), password);
    parameters.insert(QStringLiteral("osRegister"), LoginFlow::osRegisterValue());
    // The invitation code is optional; when empty, its key is left out of the request.
    const QString studentCode = form->studyCodeText()->text();
    if (!studentCode.isEmpty())
        parameters.insert(QStringLiteral("studentCode"), studentCode);
    signIn(&AccountApi::registerMobile, parameters, QStringLiteral("注册中..."));
}
