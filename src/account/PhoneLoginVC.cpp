#include "account/PhoneLoginVC.h"

#include "account/CodeCountdown.h"
#include "account/ContactLines.h"
#include "account/CountryChooser.h"
#include "account/LoginButtonView.h"
#include "account/LoginFlow.h"
#include "account/LoginTextFieldView.h"
#include "account/PhoneMainVeiw.h"
#include "kit/ContactTipView.h"
#include "kit/ProgressHUD.h"
#include "kit/ProgressIndicatorLayer.h"
#include "kit/TipAlertView.h"
#include "network/FNetworkTool.h"
#include "platform/Anchors.h"
#include "platform/Defaults.h"
#include "platform/Json.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

PhoneLoginVC::PhoneLoginVC()
{
    setPreferredContentSize(QSize(800, 550));
}

PhoneMainVeiw* PhoneLoginVC::mianView()
{
    if (m_mianView)
        return m_mianView;
    m_mianView = new PhoneMainVeiw(this);
    QPointer<PhoneLoginVC> self(this);
    m_mianView->didSelectItem = [self](int code) {
        if (self)
            self->selectItem(code);
    };
    connect(m_mianView->countryBtn()->selectBtn(), &QComboBox::activated, this, [this](int) { toSelct(); });
    m_countdown = new CodeCountdown(m_mianView->codeBtn(), this);
    return m_mianView;
}

void PhoneLoginVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    Anchors::make(mianView()).edges(this).size(800, 550);
    takeChosenCountry();
    QPointer<PhoneLoginVC> self(this);
    loadContactList([self](bool, const QList<ContactServiceModel>& entries) {
        if (self)
            self->fillContact(entries);
    });
}

void PhoneLoginVC::viewWillDisappear()
{
    if (m_countdown)
        m_countdown->stop();
    BaseViewController::viewWillDisappear();
}

void PhoneLoginVC::takeChosenCountry()
{
    if (const std::optional<CountryCode> row = CountryChooser::selectedRow(mianView()->countryBtn()))
        m_countryModel = *row;
}

void PhoneLoginVC::toSelct()
{
    takeChosenCountry();
    m_mianView->codeLab()->setText(QStringLiteral("+") + m_countryModel.code);
}

void PhoneLoginVC::selectItem(int code)
{
    switch (code) {
    case 1:
        sendCode();
        break;
    case 2:
        LoginFlow::backToLogin();
        break;
    case 3:
        if (!m_isStartRigster) {
            m_isStartRigster = true;
            login();
        }
        break;
    default:
        break;
    }
}

void PhoneLoginVC::sendCode()
{
    const QString mobile = mianView()->phoneText()->text();
    if (mobile.isEmpty()) {
        TipAlertView::shared().showMessage(QStringLiteral("请输入手机号"), this);
        return;
    }
    m_mianView->codeBtn()->setEnabled(false);
    takeChosenCountry();
    QJsonObject parameters;
    if (!m_countryModel.code.isEmpty())
        parameters.insert(QStringLiteral("country"), m_countryModel.code);
    parameters.insert(QStringLiteral("mobile"), mobile);
    QPointer<PhoneLoginVC> self(this);
    FNetworkTool::shared().request(QStringLiteral("/api/Member/sendcode"), QStringLiteral("GET"), parameters,
        [self](FResponseStatus status, const Json&, const QString&) {
            if (!self)
                return;
            if (status != FResponseStatus::success) {
                self->m_mianView->codeBtn()->setEnabled(true);
                return;
            }
            self->m_countdown->start();
        });
}

void PhoneLoginVC::login()
{
    const QString mobile = mianView()->phoneText()->text();
    if (mobile.isEmpty()) {
        m_isStartRigster = false;
        TipAlertView::shared().showMessage(QStringLiteral("请输入手机号"), this);
        return;
    }
    const QString code = m_mianView->codeText()->text();
    if (code.isEmpty()) {
        m_isStartRigster = false;
        TipAlertView::shared().showMessage(QStringLiteral("请输入验证码"), this);
        return;
    }
    takeChosenCountry();
    QJsonObject parameters;
    parameters.insert(QStringLiteral("type"), 1);
    if (!m_countryModel.code.isEmpty())
        parameters.insert(QStringLiteral("country"), m_countryModel.code);
    parameters.insert(QStringLiteral("account"), mobile);
    parameters.insert(QStringLiteral("verificationCode"), code);
    parameters.insert(QStringLiteral("code"), code);
    parameters.insert(QStringLiteral("osRegister"), LoginFlow::osRegisterValue());
    ProgressHUD::shared().show(QStringLiteral("登录中..."), ProgressHUDMode::Indeterminate);
    QPointer<PhoneLoginVC> self(this);
    FNetworkTool::shared().request(QStringLiteral("/api/Member/NewLogin"), QStringLiteral("POST"), parameters,
        [self](FResponseStatus status, const Json& reply, const QString&) {
            ProgressHUD::shared().hide(true);
            if (!self)
                return;
            if (status != FResponseStatus::success) {
                self->m_isStartRigster = false;
                return;
            }
            Defaults::instance().setString(QStringLiteral("login_token"), reply["result"]["token"].string());
            self->refreshUserInfo([](bool) { LoginFlow::showHome(Qt::black); });
        });
}

void PhoneLoginVC::fillContact(const QList<ContactServiceModel>& entries)
{
    ContactLines::fill(mianView()->leftView(), wexinView(), entries, QString(), [this] { didTapContact(); });
}

void PhoneLoginVC::didTapContact()
{
    wexinView()->attachTo(this);
}
