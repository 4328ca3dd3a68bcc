#pragma once

#include "account/AccountServices.h"
#include "account/FormTag.h"
#include "kit/BaseViewController.h"
#include "network/api/AccountApi.h"
#include "records/ContactServiceModel.h"
#include "text/CountryCodeTable.h"

#include <QJsonObject>
#include <QPointer>
#include <functional>

class CodeCountdown;
class Desktop;
class LoginButtonView;
class LoginLeftView;
class QPushButton;

// Base of the sign-in, reset and registration screens: an 800 x 550 form
// laid over the whole screen that reports its clicks by tag (1 the code
// button, 2 back to the sign-in screen, 3 confirm), and what those screens
// share: the send-code request with its countdown, the country chosen at
// the moment of sending, the support lines of the left panel and the
// sign-in or registration request that ends on the home screen.
class AccountFormVC : public BaseViewController {
    Q_OBJECT
public:
    CountryCode countryModel() const { return m_countryModel; }
    // True from a confirm click until its request failed or was refused.
    bool isStartRigster() const { return m_isStartRigster; }
    CodeCountdown* countdown() const { return m_countdown; }

    // A click of the form: codeButtonClicked(), back to sign-in, or
    // confirm() (only one at a time when the screen confirms once).
    virtual void selectItem(FormTag tag);

    void fillContact(const QList<ContactServiceModel>& entries);
    void didTapContact();

protected:
    // confirmOnce: a confirm click is ignored while the previous one runs.
    AccountFormVC(Desktop& desktop, AccountServices services, bool confirmOnce = true);

    // The desktop the screens of the sign-in flow open addresses with.
    Desktop& desktop() const { return m_desktop; }
    // The services handed on to the screens this one opens.
    AccountServices services() const { return m_services; }

    // The form, built on first call.
    virtual QWidget* formView() = 0;
    virtual void codeButtonClicked() = 0;
    virtual void confirm() = 0;

    void viewDidLoad() override;
    void viewWillDisappear() override;

    // Wiring of a freshly built form: the handler to put in its
    // didSelectItem, the code button the countdown runs on, the country
    // chooser read at sending, and the left panel whose support lines are
    // filled once the screen is loaded.
    std::function<void(int)> itemHandler();
    void useCodeButton(QPushButton* button);
    void useCountryChooser(LoginButtonView* chooser) { m_countryChooser = chooser; }
    void useContactPanel(LoginLeftView* panel) { m_contactPanel = panel; }
    // The phone-and-code form kept in slot, built on first call: titled
    // title and wired to this screen's clicks, code button and country
    // chooser.
    template <typename Form> Form* phoneCodeForm(Form*& slot, const QString& title)
    {
        if (slot)
            return slot;
        slot = new Form(m_desktop, this);
        slot->titleLab()->setText(title);
        slot->didSelectItem = itemHandler();
        useCodeButton(slot->codeBtn());
        useCountryChooser(slot->countryBtn());
        return slot;
    }

    // The chooser's row at this moment; the last valid one otherwise.
    void takeChosenCountry();
    // The tip for a new password typed twice: "请输入6-12位的数字字母组合"
    // when it is empty, "请输入确认密码" without the confirmation, "两次密码不一致"
    // when they differ (canonically equal texts agree when canonical is
    // set); empty when they agree.
    static QString newPasswordTip(const QString& password, const QString& confirmation, bool canonical = false);
    // Shows message as a tip and lets the next confirm click through.
    void refuse(const QString& message);

    // One call of the account client that takes parameters.
    using AccountCall = void (*)(FNetworkTool&, const QJsonObject&, FCompletion);

    // Disables the code button and asks call for a code; a success starts
    // the countdown, a failure enables the button again.
    void requestCode(AccountCall call, const QJsonObject& parameters);
    // The SMS code for mobile (with the chosen country's dial code), or
    // the tip "请输入手机号" when it is empty.
    void sendMobileCode(const QString& mobile);
    // Posts a sign-in or registration under a HUD reading hudText; a
    // success stores the reply's token, refreshes the user record and shows
    // the home screen, a failure lets the next confirm click through.
    void signIn(AccountCall call, const QJsonObject& parameters, const QString& hudText);
    // Adds "country" with the chosen dial code unless it is empty.
    void insertCountry(QJsonObject& parameters) const;

    bool m_isStartRigster = false;

private:
    Desktop& m_desktop;
    const AccountServices m_services;
    const bool m_confirmOnce;
    QPointer<QPushButton> m_codeButton;
    CodeCountdown* m_countdown = nullptr;
    LoginButtonView* m_countryChooser = nullptr;
    LoginLeftView* m_contactPanel = nullptr;
    CountryCode m_countryModel { QStringLiteral("中国"), QStringLiteral("86") };
};
