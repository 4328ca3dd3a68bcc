#pragma once

#include "account/AccountFormVC.h"

class PhoneMainVeiw;

// Sign-in with a mobile number and an SMS code (a new number registers):
// country choice, send-code countdown, sign-in, then the home screen.
class PhoneLoginVC : public AccountFormVC {
    Q_OBJECT
public:
    PhoneLoginVC(Desktop& desktop, AccountServices services)
        : AccountFormVC(desktop, services)
    {
    }

    PhoneMainVeiw* mianView();

    void toSelct();
    void sendCode();
    void login();

protected:
    QWidget* formView() override;
    void codeButtonClicked() override { sendCode(); }
    void confirm() override { login(); }

private:
    PhoneMainVeiw* m_mianView = nullptr;
};
