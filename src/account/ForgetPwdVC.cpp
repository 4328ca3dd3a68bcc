/*
 * Runs the password reset from the form to the next screen. resetPassword checks the input
 * locally, sends the request and, on success, stores the account and password before it schedules
 * a new sign-in screen. The base class triggers sendCode and resetPassword through its two click
 * hooks.
 */
#include "account/ForgetPwdVC.h"

#include "account/ForgetPwdView.h"
#include "account/LoginFlow.h"
#include "account/LoginSecureFieldView.h"
#include "account/LoginVC.h"
#include "kit/LoginTextFieldView.h"
#include "kit/TipAlertView.h"
#include "network/api/AccountApi.h"
#include "platform/core/Json.h"
#include "records/UserSession.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

// The other methods reach the form through this call and not through m_mianView, which starts out
// null.
ForgetPwdView* ForgetPwdVC::mianView()
{
    return phoneCodeForm(m_mianView, QStringLiteral("忘记密码"));
}

QWidget* ForgetPwdVC::formView()
{
    return mianView();
}

void ForgetPwdVC::sendCode()
{
    sendMobileCode(mianView()->phoneText()->text());
}

void ForgetPwdVC::resetPassword()
{
    ForgetPwdView* form = mianView();
    for (QLineEdit* field : { form->phoneText()->textFiled(), form->pwdText()->textFiled(),
             form->pwdAText()->textFiled(), form->codeText()->textFiled() })
        field->clearFocus();
    const QString mobile = form->phoneText()->text();
    const QString code = form->codeText()->text();
    const QString password = form->shownPassword();
    // An empty message means the input passed. The first failing check wins: with phone and code
    // both empty, just the phone prompt appears.
    QString message;
    if (mobile.isEmpty())
        message = QStringLiteral("请输入手机号");
    else if (code.isEmpty())
        message = QStringLiteral("请输入验证码");
    else
        message = newPasswordTip(password, form->shownConfirmation(), true);
    if (!message.isEmpty()) {
        TipAlertView::of(*this).showMessage(message, this);
        return;
    }
    takeChosenCountry();
    QJsonObject parameters;
    insertCountry(parameters);
    parameters.insert(QStringLiteral("mobile"), mobile);
    parameters.insert(QStringLiteral("code"), code);
    parameters.insert(QStringLiteral("password"), password);
    // The reply may come after this screen is gone; the guarded pointer is then null and the reply
    // is dropped.
    QPointer<ForgetPwdVC> self(this);
    const FNetworkTool::AskedBy asking(this);
    AccountApi::forgetPassword(
        services().network, parameters, [self, password](FResponseStatus status, const Json&, const QString&) {
            if (!self || status != FResponseStatus::success)
                return;
            self->services().users.remember(self->mianView()->phoneText()->text(), password);
            // The new password also goes to the next screen in memory, so it
            // is filled in even when no keyring keeps it.
            LoginFlow::switchContent(LoginFlow::kFullMask, LoginFlow::kReturnDelayMs,
                [&desktop = self->desktop(), next = self->services(), password] {
                    // This runs after the delay, when the old screen may no longer exist, so the
                    // lambda holds no pointer to it: services and password are copies, and desktop
                    // is a reference that must outlive the wait.
                    return new LoginVC(desktop, next, password);
                });
        });
}
