/*
 * Registers an account from a phone number, an SMS code and a confirmed password. The form is
 * created on first use and kept, with its title, click handler, code button and country chooser
 * set up at that point. On confirmation the input is checked in full before a JSON object is built
 * and passed to signIn with the registration path.
 */
#include "account/RegisterPhoneVC.h"

#include "account/LoginFlow.h"
#include "account/LoginTextFieldView.h"
#include "account/RegisterPhoneMainView.h"

#include <QLabel>

RegisterPhoneMainView* RegisterPhoneVC::mianView()
{
    if (m_mianView)
        return m_mianView;
    m_mianView = new RegisterPhoneMainView(this);
    m_mianView->titleLab()->setText(QStringLiteral("手机号注册"));
    m_mianView->didSelectItem = itemHandler();
    useCodeButton(m_mianView->codeBtn());
    useCountryChooser(m_mianView->countryBtn());
    return m_mianView;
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
    // Read from the twin on screen, since the hidden one may hold older text.
    const QString password = form->shownPassword();
    const QString confirmation = form->shownConfirmation();
    // The first failed check decides the message: with no code and two different passwords, the
    // user is asked for the code alone. An empty message means that all checks passed.
    QString message;
    if (account.isEmpty())
        message = QStringLiteral("请输入账号");
    else if (code.isEmpty())
        message = QStringLiteral("请输入验证码");
    else if (password.isEmpty())
        message = QStringLiteral("请输入6-12位的数字字母组合");
    else if (confirmation.isEmpty())
        message = QStringLiteral("请输入确认密码");
    else if (password != confirmation)
        message = QStringLiteral("两次密码不一致");
    if (!message.isEmpty()) {
        refuse(message);
        return;
    }
    takeChosenCountry();
    QJsonObject parameters;
    insertCountry(parameters);
    parameters.insert(QStringLiteral("account"), account);
    parameters.insert(QStringLiteral("verificationCode"), code);
    parameters.insert(QStringLiteral("password"), password);
    parameters.insert(QStringLiteral("osRegister"), LoginFlow::osRegisterValue());
    // The invitation code is optional; when the field is empty the key is left out rather than
    // sent blank.
    const QString studentCode = form->studyCodeText()->text();
    if (!studentCode.isEmpty())
        parameters.insert(QStringLiteral("studentCode"), studentCode);
    signIn(QStringLiteral("/api/Member/MobileRegiest"), parameters, QStringLiteral("注册中..."));
}
