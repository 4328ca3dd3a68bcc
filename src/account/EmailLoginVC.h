#pragma once

#include "kit/BaseViewController.h"

class CodeCountdown;
class EmailMainView;

// Sign-in with an e-mail address and a mailed code (a new address
// registers): send-code countdown, sign-in, then the home screen.
class EmailLoginVC : public BaseViewController {
    Q_OBJECT
public:
    EmailLoginVC();

    EmailMainView* mianView();
    bool isStartRigster() const { return m_isStartRigster; }
    CodeCountdown* countdown() const { return m_countdown; }

    void selectItem(int code);
    void sendEmail();
    void login();
    void didTapContact();
    void fillContact(const QList<ContactServiceModel>& entries);

protected:
    void viewDidLoad() override;
    void viewWillDisappear() override;

private:
    EmailMainView* m_mianView = nullptr;
    CodeCountdown* m_countdown = nullptr;
    bool m_isStartRigster = false;
};
