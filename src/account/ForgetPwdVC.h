#pragma once

#include "app/CountryCodeTable.h"
#include "kit/BaseViewController.h"

class CodeCountdown;
class ForgetPwdView;

// The password reset: phone number, SMS code and a new password typed
// twice. A successful reset keeps the phone number as the account and hands
// the new password to a new sign-in screen.
class ForgetPwdVC : public BaseViewController {
    Q_OBJECT
public:
    ForgetPwdVC();

    ForgetPwdView* mianView();
    CountryCode countryModel() const { return m_countryModel; }
    CodeCountdown* countdown() const { return m_countdown; }

    void selectItem(int code);
    void sendCode();
    void resetPassword();

protected:
    void viewDidLoad() override;
    void viewWillDisappear() override;

private:
    void takeChosenCountry();

    ForgetPwdView* m_mianView = nullptr;
    CodeCountdown* m_countdown = nullptr;
    CountryCode m_countryModel{QStringLiteral("中国"), QStringLiteral("86")};
};
