#include "account/EmailLoginVC.h"

#include "account/CodeCountdown.h"
#include "account/ContactLines.h"
#include "account/EmailMainView.h"
#include "account/LoginFlow.h"
#include "account/LoginTextFieldView.h"
#include "kit/ContactTipView.h"
#include "kit/ProgressHUD.h"
#include "kit/ProgressIndicatorLayer.h"
#include "kit/TipAlertView.h"
#include "network/FNetworkTool.h"
#include "platform/Anchors.h"
#include "platform/Defaults.h"
#include "platform/Json.h"

#include <QPointer>
#include <QPushButton>

EmailLoginVC::EmailLoginVC()
{
    setPreferredContentSize(QSize(800, 550));
}

EmailMainView* EmailLoginVC::mianView()
{
    if (m_mianView)
        return m_mianView;
    m_mianView = new EmailMainView(this);
    QPointer<EmailLoginVC> self(this);
    m_mianView->didSelectItem = [self](int code) {
        if (self)
            self->selectItem(code);
    };
    m_countdown = new CodeCountdown(m_mianView->codeBtn(), this);
    return m_mianView;
}

void EmailLoginVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    Anchors::make(mianView()).edges(this).size(800, 550);
    QPointer<EmailLoginVC> self(this);
    loadContactList([self](bool, const QList<ContactServiceModel>& entries) {
        if (self)
            self->fillContact(entries);
    });
}

void EmailLoginVC::viewWillDisappear()
{
    if (m_countdown)
        m_countdown->stop();
    BaseViewController::viewWillDisappear();
}

void EmailLoginVC::selectItem(int code)
{
    switch (code) {
    case 1:
        sendEmail();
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

void EmailLoginVC::sendEmail()
{
    const QString email = mianView()->phoneText()->text();
    if (email.isEmpty()) {
        TipAlertView::shared().showMessage(QStringLiteral("请输入邮箱"), this);
        return;
    }
    m_mianView->codeBtn()->setEnabled(false);
    QJsonObject parameters;
    parameters.insert(QStringLiteral("email"), email);
    QPointer<EmailLoginVC> self(this);
    FNetworkTool::shared().request(QStringLiteral("/api/Member/SendEmail"), QStringLiteral("GET"), parameters,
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

void EmailLoginVC::login()
{
    const QString email = mianView()->phoneText()->text();
    if (email.isEmpty()) {
        m_isStartRigster = false;
        TipAlertView::shared().showMessage(QStringLiteral("请输入邮箱"), this);
        return;
    }
    const QString code = m_mianView->codeText()->text();
    if (code.isEmpty()) {
        m_isStartRigster = false;
        TipAlertView::shared().showMessage(QStringLiteral("请输入验证码"), this);
        return;
    }
    QJsonObject parameters;
    parameters.insert(QStringLiteral("type"), 10);
    parameters.insert(QStringLiteral("account"), email);
    parameters.insert(QStringLiteral("code"), code);
    parameters.insert(QStringLiteral("osRegister"), LoginFlow::osRegisterValue());
    ProgressHUD::shared().show(QStringLiteral("登录中..."), ProgressHUDMode::Indeterminate);
    QPointer<EmailLoginVC> self(this);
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

void EmailLoginVC::fillContact(const QList<ContactServiceModel>& entries)
{
    ContactLines::fill(mianView()->leftView(), wexinView(), entries, QString(), [this] { didTapContact(); });
}

void EmailLoginVC::didTapContact()
{
    wexinView()->attachTo(this);
}
