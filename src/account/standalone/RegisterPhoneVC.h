// Not opened by the program: kept for the phone registration screen that only the registration screen opens; only tests
// use it.
#pragma once

#include "account/AccountFormVC.h"

class RegisterPhoneMainView;

// Registration with a mobile number, an SMS code and a password (and an
// optional invitation code); on success the home screen follows.
class RegisterPhoneVC : public AccountFormVC {
    Q_OBJECT
public:
    RegisterPhoneVC(Desktop& desktop, AccountServices services)
        : AccountFormVC(desktop, services)
    {
    }

    RegisterPhoneMainView* mianView();

    void sendCode();
    void registerAccount();

protected:
    QWidget* formView() override;
    void codeButtonClicked() override { sendCode(); }
    void confirm() override { registerAccount(); }

private:
    RegisterPhoneMainView* m_mianView = nullptr;
};
