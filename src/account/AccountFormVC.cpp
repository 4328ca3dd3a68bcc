/*
 * Carries a form's clicks to the account requests and their replies back to the form. Building the
 * form through formView() registers its code button, country chooser and contact panel here, so
 * code that reads those members builds the form first. Clicks arrive by tag in selectItem, which
 * calls the derived screen's hooks; these come back through requestCode or signIn. Replies may
 * arrive after the screen is gone, so their handlers hold it by QPointer and test it before use.
 */
#include "account/AccountFormVC.h"

#include "account/CodeCountdown.h"
#include "account/ContactLines.h"
#include "account/CountryChooser.h"
#include "account/LoginFlow.h"
#include "kit/ContactTipView.h"
#include "kit/ProgressHUD.h"
#include "kit/ProgressIndicatorLayer.h"
#include "kit/TipAlertView.h"
#include "network/api/HomeApi.h"
#include "network/api/UserRecordRefresh.h"
#include "platform/core/Json.h"
#include "platform/ui/Anchors.h"
#include "records/UserSession.h"

#include <QPushButton>

AccountFormVC::AccountFormVC(Desktop& desktop, AccountServices services, bool confirmOnce)
    : m_desktop(desktop)
    , m_services(services)
    , m_confirmOnce(confirmOnce)
{
    setPreferredContentSize(QSize(800, 550));
}

void AccountFormVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    Anchors::make(formView()).edges(this).size(800, 550);
    // Tested only after formView() above, because building the form is what sets the chooser and
    // the panel.
    if (m_countryChooser)
        takeChosenCountry();
    if (m_contactPanel) {
        QPointer<AccountFormVC> self(this);
        // The success flag is ignored: a list of fewer than three entries leaves the panel as it
        // was.
        HomeApi::contactList(m_services.network, this, [self](bool, const QList<ContactServiceModel>& entries) {
            if (self)
                self->fillContact(entries);
        });
    }
}

void AccountFormVC::viewWillDisappear()
{
    if (m_countdown)
        m_countdown->stop();
    BaseViewController::viewWillDisappear();
}

std::function<void(int)> AccountFormVC::itemHandler()
{
    // The form keeps this handler, so it holds the screen weakly and a click after the screen's
    // end does nothing.
    QPointer<AccountFormVC> self(this);
    return [self](int code) {
        if (self)
            self->selectItem(static_cast<FormTag>(code));
    };
}

void AccountFormVC::useCodeButton(QPushButton* button)
{
    m_codeButton = button;
    m_countdown = new CodeCountdown(button, this);
}

void AccountFormVC::selectItem(FormTag tag)
{
    switch (tag) {
    case FormTag::codeButton:
        codeButtonClicked();
        break;
    case FormTag::back:
        LoginFlow::backToLogin(m_desktop, m_services);
        break;
    case FormTag::confirm:
        if (!m_confirmOnce) {
            confirm();
        } else if (!m_isStartRigster) {
            // Set before confirm(), which may call refuse() at once and clear the flag; setting it
            // afterwards would leave it true and block every later confirm click.
            m_isStartRigster = true;
            confirm();
        }
        break;
    default:
        break;
    }
}

void AccountFormVC::takeChosenCountry()
{
    formView(); // building the form names its chooser
    if (!m_countryChooser)
        return;
    // Without a valid selection the previous row stays, at first 中国 with 86.
    if (const std::optional<CountryCode> row = CountryChooser::selectedRow(m_countryChooser))
        m_countryModel = *row;
}

void AccountFormVC::insertCountry(QJsonObject& parameters) const
{
    if (!m_countryModel.code.isEmpty())
        parameters.insert(QStringLiteral("country"), m_countryModel.code);
}

QString AccountFormVC::newPasswordTip(const QString& password, const QString& confirmation, bool canonical)
{
    if (password.isEmpty())
        return QStringLiteral("请输入6-12位的数字字母组合");
    if (confirmation.isEmpty())
        return QStringLiteral("请输入确认密码");
    // With canonical set, "é" typed as one code point equals "e" followed by a combining accent;
    // without it the two differ.
    const bool same = canonical
        ? password.normalized(QString::NormalizationForm_C) == confirmation.normalized(QString::NormalizationForm_C)
        : password == confirmation;
    return same ? QString() : QStringLiteral("两次密码不一致");
}

void AccountFormVC::refuse(const QString& message)
{
    m_isStartRigster = false;
    TipAlertView::of(*this).showMessage(message, this);
}

// Needs useCodeButton() to have run, as a success starts the countdown without testing it. The
// button is disabled before the call so that a second click cannot send another request meanwhile.
// After a success it stays disabled until the countdown enables it.
void AccountFormVC::requestCode(AccountCall call, const QJsonObject& parameters)
{
    if (m_codeButton)
        m_codeButton->setEnabled(false);
    QPointer<AccountFormVC> self(this);
    const FNetworkTool::AskedBy asking(this);
    call(m_services.network, parameters, [self](FResponseStatus status, const Json&, const QString&) {
        if (!self)
            return;
        if (status != FResponseStatus::success) {
            if (self->m_codeButton)
                self->m_codeButton->setEnabled(true);
            return;
        }
        self->m_countdown->start();
    });
}

void AccountFormVC::sendMobileCode(const QString& mobile)
{
    if (mobile.isEmpty()) {
        TipAlertView::of(*this).showMessage(QStringLiteral("请输入手机号"), this);
        return;
    }
    // Read at sending because changes of the selection are not followed, and before
    // insertCountry(), which uses the stored row. With the default row the request carries country
    // "86" and the mobile number.
    takeChosenCountry();
    QJsonObject parameters;
    insertCountry(parameters);
    parameters.insert(QStringLiteral("mobile"), mobile);
    requestCode(&AccountApi::sendCode, parameters);
}

void AccountFormVC::signIn(AccountCall call, const QJsonObject& parameters, const QString& hudText)
{
    // Held weakly, apart from the screen, as either may be gone when the reply comes.
    QPointer<ProgressHUD> hud(&ProgressHUD::over(*this));
    hud->show(hudText, ProgressHUDMode::Indeterminate);
    QPointer<AccountFormVC> self(this);
    const FNetworkTool::AskedBy asking(this);
    call(m_services.network, parameters, [self, hud](FResponseStatus status, const Json& reply, const QString&) {
        // The HUD goes away even when this screen was replaced meanwhile.
        if (hud)
            hud->hide(true);
        if (!self)
            return;
        if (status != FResponseStatus::success) {
            self->m_isStartRigster = false;
            return;
        }
        // m_isStartRigster stays true on success, so a screen that confirms once ignores further
        // clicks while the user record is refreshed.
        self->m_services.users.signIn(reply["result"]["token"].string());
        // The callback captures the table's address instead of the screen, so it touches no member
        // of a screen that may be gone. It ignores its flag: the home screen is shown whether or
        // not the refresh succeeded.
        ScreenTable* screens = &self->m_services.screens;
        UserRecordRefresh::refresh(self->m_services.network, self->m_services.users, self,
            [screens](bool) { LoginFlow::showHome(*screens, Qt::black); });
    });
}

void AccountFormVC::fillContact(const QList<ContactServiceModel>& entries)
{
    formView();
    if (!m_contactPanel)
        return;
    ContactLines::fill(m_services.images, m_contactPanel, wexinView(), entries, QString(), [this] { didTapContact(); });
}

void AccountFormVC::didTapContact()
{
    wexinView()->attachTo(this);
}
