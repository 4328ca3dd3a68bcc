// Not opened by the program: kept for the account registration screen, which has no entry point; only tests use it.
#pragma once

#include "account/AccountFormVC.h"
#include "kit/ProgressHUD.h"

#include <QPointer>

class RegisterMainView;

// Registration with an account name, a picture code and a password (and an
// optional invitation code); on success the home screen follows. Its link
// leads on to the phone registration.
class RegisterVC : public AccountFormVC {
    Q_OBJECT
public:
    RegisterVC(Desktop& desktop, AccountServices services)
        : AccountFormVC(desktop, services)
    {
    }
    ~RegisterVC() override;

    RegisterMainView* mianView();

    // Adds 4, the phone registration link, to the shared clicks.
    void selectItem(FormTag tag) override;
    void getNewCode();
    void registerAccount();

protected:
    QWidget* formView() override;
    void codeButtonClicked() override { getNewCode(); }
    void confirm() override { registerAccount(); }
    void viewDidLoad() override;

private:
    RegisterMainView* m_mianView = nullptr;
    // This screen's registration HUD while it is up.
    QPointer<ProgressHUD> m_hud;
};
