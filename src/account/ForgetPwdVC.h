#pragma once

#include "account/AccountFormVC.h"

class ForgetPwdView;

// The password reset: phone number, SMS code and a new password typed
// twice. A successful reset keeps the phone number as the account and hands
// the new password to a new sign-in screen.
class ForgetPwdVC : public AccountFormVC {
    Q_OBJECT
public:
    // A confirm click sends the reset each time.
    ForgetPwdVC(Desktop& desktop, AccountServices services)
        : AccountFormVC(desktop, services, false)
    {
    }

    ForgetPwdView* mianView();

    void sendCode();
    void resetPassword();

protected:
    QWidget* formView() override;
    void codeButtonClicked() override { sendCode(); }
    void confirm() override { resetPassword(); }

private:
    ForgetPwdView* m_mianView = nullptr;
};
