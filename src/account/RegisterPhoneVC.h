#pragma once

#include "app/CountryCodeTable.h"
#include "kit/BaseViewController.h"

class CodeCountdown;
class RegisterPhoneMainView;

// Registration with a mobile number, an SMS code and a password (and an
// optional invitation code); on success the home screen follows.
class RegisterPhoneVC : public BaseViewController {
    Q_OBJECT
public:
    RegisterPhoneVC();

    RegisterPhoneMainView* mianView();
    CountryCode countryModel() const { return m_countryModel; }
    bool isStartRigster() const { return m_isStartRigster; }
    CodeCountdown* countdown() const { return m_countdown; }

    void selectItem(int code);
    void sendCode();
    void registerAccount();

protected:
    void viewDidLoad() override;
    void viewWillDisappear() override;

private:
    void takeChosenCountry();

    RegisterPhoneMainView* m_mianView = nullptr;
    CodeCountdown* m_countdown = nullptr;
    bool m_isStartRigster = false;
    CountryCode m_countryModel{QStringLiteral("中国"), QStringLiteral("86")};
};
