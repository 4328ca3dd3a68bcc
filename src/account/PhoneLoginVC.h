#pragma once

#include "app/CountryCodeTable.h"
#include "kit/BaseViewController.h"

class CodeCountdown;
class Json;
class PhoneMainVeiw;
enum class FResponseStatus;

// Sign-in with a mobile number and an SMS code (a new number registers):
// country choice, send-code countdown, sign-in, then the home screen.
class PhoneLoginVC : public BaseViewController {
    Q_OBJECT
public:
    PhoneLoginVC();

    PhoneMainVeiw* mianView();
    CountryCode countryModel() const { return m_countryModel; }
    bool isStartRigster() const { return m_isStartRigster; }
    CodeCountdown* countdown() const { return m_countdown; }

    void selectItem(int code);
    void toSelct();
    void sendCode();
    void login();
    void didTapContact();
    void fillContact(const QList<ContactServiceModel>& entries);

protected:
    void viewDidLoad() override;
    void viewWillDisappear() override;

private:
    // The chooser's row at the moment of sending; the last valid one otherwise.
    void takeChosenCountry();

    PhoneMainVeiw* m_mianView = nullptr;
    CodeCountdown* m_countdown = nullptr;
    bool m_isStartRigster = false;
    CountryCode m_countryModel{QStringLiteral("中国"), QStringLiteral("86")};
};
