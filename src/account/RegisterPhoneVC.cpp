#include "account/RegisterPhoneVC.h"

#include "account/CodeCountdown.h"
#include "account/CountryChooser.h"
#include "account/LoginFlow.h"
#include "account/LoginTextFieldView.h"
#include "account/RegisterPhoneMainView.h"
#include "kit/ProgressHUD.h"
#include "kit/ProgressIndicatorLayer.h"
#include "kit/TipAlertView.h"
#include "network/FNetworkTool.h"
#include "platform/Anchors.h"
#include "platform/Defaults.h"
#include "platform/Json.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

RegisterPhoneVC::RegisterPhoneVC()
{
    setPreferredContentSize(QSize(800, 550));
}

RegisterPhoneMainView* RegisterPhoneVC::mianView()
{
    if (m_mianView)
        return m_mianView;
    m_mianView = new RegisterPhoneMainView(this);
    m_mianView->titleLab()->setText(QStringLiteral("手机号注册"));
    QPointer<RegisterPhoneVC> self(this);
    m_mianView->didSelectItem = [self](int code) {
        if (self)
            self->selectItem(code);
    };
    m_countdown = new CodeCountdown(m_mianView->codeBtn(), this);
    return m_mianView;
}

void RegisterPhoneVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    Anchors::make(mianView()).edges(this).size(800, 550);
    takeChosenCountry();
}

void RegisterPhoneVC::viewWillDisappear()
{
    if (m_countdown)
        m_countdown->stop();
    BaseViewController::viewWillDisappear();
}

void RegisterPhoneVC::takeChosenCountry()
{
    if (const std::optional<CountryCode> row = CountryChooser::selectedRow(mianView()->countryBtn()))
        m_countryModel = *row;
}

void RegisterPhoneVC::selectItem(int code)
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
            registerAccount();
        }
        break;
    default:
        break;
    }
}

void RegisterPhoneVC::sendCode()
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
    QPointer<RegisterPhoneVC> self(this);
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

void RegisterPhoneVC::registerAccount()
{
    RegisterPhoneMainView* form = mianView();
    const QString account = form->phoneText()->text();
    const QString code = form->codeText()->text();
    const QString password = form->shownPassword();
    const QString confirmation = form->shownConfirmation();
    QString message;
    if (account.isEmpty())
        message = QStringLiteral("请输入账号");
    else if (code.isEmpty())
        message = QStringLiteral("请输入验证码");
    else if (password.isEmpty())
        message = QStringLiteral("请输入6-12位的数字字母组合");
    else if (confirmation.isEmpty())
        message = QStringLiteral("请输入确认密码");
    else if (password != confirmation)
        message = QStringLiteral("两次密码不一致");
    if (!message.isEmpty()) {
        m_isStartRigster = false;
        TipAlertView::shared().showMessage(message, this);
        return;
    }
    takeChosenCountry();
    QJsonObject parameters;
    if (!m_countryModel.code.isEmpty())
        parameters.insert(QStringLiteral("country"), m_countryModel.code);
    parameters.insert(QStringLiteral("account"), account);
    parameters.insert(QStringLiteral("verificationCode"), code);
    parameters.insert(QStringLiteral("password"), password);
    parameters.insert(QStringLiteral("osRegister"), LoginFlow::osRegisterValue());
    const QString studentCode = form->studyCodeText()->text();
    if (!studentCode.isEmpty())
        parameters.insert(QStringLiteral("studentCode"), studentCode);
    ProgressHUD::shared().show(QStringLiteral("注册中..."), ProgressHUDMode::Indeterminate);
    QPointer<RegisterPhoneVC> self(this);
    FNetworkTool::shared().request(QStringLiteral("/api/Member/MobileRegiest"), QStringLiteral("POST"), parameters,
        [self](FResponseStatus status, const Json& reply, const QString&) {
            // The HUD goes away even when this screen was replaced meanwhile.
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
