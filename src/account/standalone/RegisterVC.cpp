/*
 * Runs account registration with a picture code. Loading the screen fetches the first picture;
 * confirm checks the fields, sends the registration, stores the returned token, refreshes the user
 * record and then shows the home screen. The replies arrive later, perhaps after the screen is
 * gone, so the callbacks hold it through a QPointer and test it. The HUD is also kept in m_hud,
 * which lets the destructor take it down while a request is still running.
 */
#include "account/standalone/RegisterVC.h"

#include "account/LoginFlow.h"
#include "account/standalone/RegisterMainView.h"
#include "account/standalone/RegisterPhoneVC.h"
#include "kit/ImageView.h"
#include "kit/LoginTextFieldView.h"
#include "kit/ProgressHUD.h"
#include "kit/ProgressIndicatorLayer.h"
#include "network/api/AccountApi.h"
#include "network/api/UserRecordRefresh.h"
#include "platform/core/ImageBytes.h"
#include "platform/core/Json.h"
#include "records/UserSession.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

RegisterVC::~RegisterVC()
{
    // A screen replaced while its registration runs takes its HUD with it.
    if (m_hud)
        m_hud->hide(true);
}

RegisterMainView* RegisterVC::mianView()
{
    // Built on the first call and kept, so every caller works on the same form; this screen is its
    // Qt parent and frees it.
    if (m_mianView)
        return m_mianView;
    m_mianView = new RegisterMainView(desktop(), this);
    m_mianView->titleLab()->setText(QStringLiteral("账号密码注册"));
    m_mianView->didSelectItem = itemHandler();
    return m_mianView;
}

QWidget* RegisterVC::formView()
{
    return mianView();
}

void RegisterVC::viewDidLoad()
{
    AccountFormVC::viewDidLoad();
    getNewCode();
}

void RegisterVC::selectItem(FormTag tag)
{
    // The lambda captures the desktop and a copy of the services instead of this, so the new
    // screen can be made even if this one no longer exists when the factory runs.
    if (tag == FormTag::phoneRegistration)
        LoginFlow::switchContent(LoginFlow::kTitledOnly, LoginFlow::kOpenDelayMs,
            [&desktop = desktop(), next = services()] { return new RegisterPhoneVC(desktop, next); });
    else
        AccountFormVC::selectItem(tag);
}

void RegisterVC::getNewCode()
{
    // Disabled until the reply arrives, so further clicks cannot start a second fetch; the reply
    // enables it again on success and failure alike.
    mianView()->codeBtn()->setEnabled(false);
    QPointer<RegisterVC> self(this);
    AccountApi::getNewCode(
        services().network, QJsonObject(), [self](FResponseStatus status, const Json& reply, const QString&) {
            if (!self)
                return;
            self->m_mianView->codeBtn()->setEnabled(true);
            // A failed reply leaves the picture shown before in place.
            if (status != FResponseStatus::success)
                return;
            // With this option one bad character fails the whole decode; the default would skip it
            // and could hand damaged bytes to the image decoder.
            const auto decoded = QByteArray::fromBase64Encoding(
                reply["result"].string().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            // Text that is no base64, or bytes that are no image, leave the picture empty.
            self->m_mianView->iconImg()->setImage(decoded ? ImageBytes::decode(*decoded) : QImage());
        });
}

void RegisterVC::registerAccount()
{
    RegisterMainView* form = mianView();
    const QString account = form->phoneText()->text();
    const QString password = form->shownPassword();
    const QString code = form->codeText()->text();
    // The order is account, password pair, picture code, and the first failure wins: with a
    // refused password and no code, the password message is shown.
    QString message
        = account.isEmpty() ? QStringLiteral("请输入账号") : newPasswordTip(password, form->shownConfirmation());
    if (message.isEmpty() && code.isEmpty())
        message = QStringLiteral("请输入验证码");
    if (!message.isEmpty()) {
        refuse(message);
        return;
    }
    QJsonObject parameters;
    parameters.insert(QStringLiteral("account"), account);
    parameters.insert(QStringLiteral("password"), password);
    parameters.insert(QStringLiteral("osRegister"), LoginFlow::osRegisterValue());
    parameters.insert(QStringLiteral("verificationCode"), code);
    const QString studentCode = form->studyCodeText()->text();
    if (!studentCode.isEmpty())
        parameters.insert(QStringLiteral("studentCode"), studentCode);
    QPointer<ProgressHUD> hud(&ProgressHUD::over(*this));
    hud->show(QStringLiteral("注册中..."), ProgressHUDMode::Indeterminate);
    m_hud = hud;
    QPointer<RegisterVC> self(this);
    AccountApi::registerAccount(
        services().network, parameters, [self, hud](FResponseStatus status, const Json& reply, const QString&) {
            // With the screen gone the reply is ignored: no token is stored and no home screen
            // opens, even if the registration succeeded.
            if (!self) {
                if (hud)
                    hud->hide(true);
                return;
            }
            if (status != FResponseStatus::success) {
                self->m_hud = nullptr;
                if (hud)
                    hud->hide(true);
                self->m_isStartRigster = false;
                return;
            }
            // The token is stored first, so that the refresh works on a signed-in session.
            self->services().users.signIn(reply["result"]["token"].string());
            // Fetched while self is known to be alive; the inner callback runs later and must not
            // go through self to reach the table.
            ScreenTable* screens = &self->services().screens;
            // The result of the refresh is ignored: once it finishes, the home screen opens
            // whether or not the record could be updated.
            UserRecordRefresh::refresh(
                self->services().network, self->services().users, self, [self, hud, screens](bool) {
                    if (self)
                        self->m_hud = nullptr;
                    if (hud)
                        hud->hide(true);
                    LoginFlow::showHome(*screens, Qt::black);
                });
        });
}
