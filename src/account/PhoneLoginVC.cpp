/*
 * Signs in with a phone number and an SMS code. The form is built and wired on the first call of
 * mianView() and reused afterwards; the base class's hooks lead back to sendCode() and login(). A
 * login stops at the first empty field, otherwise it gathers country, number and code into one
 * JSON object for signIn.
 */
#include "account/PhoneLoginVC.h"

#include "account/LoginButtonView.h"
#include "account/LoginFlow.h"
#include "account/PhoneMainVeiw.h"
#include "kit/LoginTextFieldView.h"

#include <QComboBox>
#include <QLabel>

PhoneMainVeiw* PhoneLoginVC::mianView()
{
    if (m_mianView)
        return m_mianView;
    m_mianView = new PhoneMainVeiw(desktop(), this);
    m_mianView->didSelectItem = itemHandler();
    connect(m_mianView->countryBtn()->selectBtn(), &QComboBox::activated, this, [this](int) { toSelct(); });
    useCodeButton(m_mianView->codeBtn());
    useCountryChooser(m_mianView->countryBtn());
    useContactPanel(m_mianView->leftView());
    return m_mianView;
}

QWidget* PhoneLoginVC::formView()
{
    return mianView();
}

void PhoneLoginVC::toSelct()
{
    takeChosenCountry();
    // The label follows the country model: a code of 86 reads "+86".
    m_mianView->codeLab()->setText(QStringLiteral("+") + countryModel().code);
}

void PhoneLoginVC::sendCode()
{
    sendMobileCode(mianView()->phoneText()->text());
}

void PhoneLoginVC::login()
{
    const QString mobile = mianView()->phoneText()->text();
    if (mobile.isEmpty()) {
        refuse(QStringLiteral("请输入手机号"));
        return;
    }
    // mianView() above has already built the form, so the member can be used directly.
    const QString code = m_mianView->codeText()->text();
    if (code.isEmpty()) {
        refuse(QStringLiteral("请输入验证码"));
        return;
    }
    takeChosenCountry();
    QJsonObject parameters;
    parameters.insert(QStringLiteral("type"), 1);
    insertCountry(parameters);
    parameters.insert(QStringLiteral("account"), mobile);
    // The same code goes out under both keys.
    parameters.insert(QStringLiteral("verificationCode"), code);
    parameters.insert(QStringLiteral("code"), code);
    parameters.insert(QStringLiteral("osRegister"), LoginFlow::osRegisterValue());
    signIn(&AccountApi::newLogin, parameters, QStringLiteral("登录中..."));
}
