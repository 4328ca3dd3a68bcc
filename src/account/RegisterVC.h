#pragma once

#include "kit/BaseViewController.h"

class RegisterMainView;

// Registration with an account name, a picture code and a password (and an
// optional invitation code); on success the home screen follows. Its link
// leads on to the phone registration.
class RegisterVC : public BaseViewController {
    Q_OBJECT
public:
    RegisterVC();
    ~RegisterVC() override;

    RegisterMainView* mianView();
    bool isStartRigster() const { return m_isStartRigster; }

    void selectItem(int code);
    void getNewCode();
    void registerAccount();

protected:
    void viewDidLoad() override;

private:
    RegisterMainView* m_mianView = nullptr;
    bool m_isStartRigster = false;
    // True while this screen's registration HUD is up.
    bool m_hudShown = false;
};
