#pragma once

#include "account/AccountFormVC.h"

class EmailMainView;

// Sign-in with an e-mail address and a mailed code (a new address
// registers): send-code countdown, sign-in, then the home screen.
class EmailLoginVC : public AccountFormVC {
    Q_OBJECT
public:
    EmailLoginVC(Desktop& desktop, AccountServices services)
        : AccountFormVC(desktop, services)
    {
    }

    EmailMainView* mianView();

    void sendEmail();
    void login();

protected:
    QWidget* formView() override;
    void codeButtonClicked() override { sendEmail(); }
    void confirm() override { login(); }

private:
    EmailMainView* m_mianView = nullptr;
};
