/*
 * Runs the account sign-in from picture code to home screen. Loading the view clears the token,
 * asks for a code picture, prefills the remembered account and password, and starts the contact
 * and version requests. Clicks arrive through didSelectItem, which stores the code in m_index
 * before selectItem() acts on it. m_num ties the picture to the sign-in, because login() sends the
 * same value that getNewCode() sent. Replies can come after the screen is gone, so their callbacks
 * hold it through a QPointer and check that first.
 */
#include "account/LoginVC.h"

#include "account/ContactLines.h"
#include "account/EmailLoginVC.h"
#include "account/ForgetPwdVC.h"
#include "account/LoginFlow.h"
#include "account/LoginItem.h"
#include "account/LoginMianView.h"
#include "account/LoginPwdView.h"
#include "account/LoginSecureFieldView.h"
#include "account/PhoneLoginVC.h"
#include "app/ScreenTable.h"
#include "kit/ClickRecognizer.h"
#include "kit/ContactTipView.h"
#include "kit/ImageView.h"
#include "kit/LoginTextFieldView.h"
#include "kit/OverlayView.h"
#include "kit/ProgressHUD.h"
#include "kit/ProgressIndicatorLayer.h"
#include "kit/TipAlertView.h"
#include "network/api/AccountApi.h"
#include "network/api/HomeApi.h"
#include "network/api/UserRecordRefresh.h"
#include "platform/core/AppInfo.h"
#include "platform/core/ImageBytes.h"
#include "platform/core/Json.h"
#include "platform/ui/Anchors.h"
#include "platform/ui/WindowHost.h"
#include "records/UserSession.h"
#include "text/VersionCompare.h"

#include <QDateTime>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <chrono>

LoginVC::LoginVC(Desktop& desktop, AccountServices services)
    : m_desktop(desktop)
    , m_services(services)
{
    setPreferredContentSize(QSize(800, 550));
}

LoginVC::LoginVC(Desktop& desktop, AccountServices services, const QString& handedPassword)
    : LoginVC(desktop, services)
{
    // Once set, even to an empty string, this makes viewDidLoad() skip the remembered password.
    m_handedPassword = handedPassword;
}

QString LoginVC::numText(double milliseconds)
{
    // The shortest form drops a zero fraction, so it is put back: 1700000000123.0 first gives
    // "1700000000123" and ends as "1700000000123.0", while 1700000000123.456 is left as it is.
    QString text = QString::number(milliseconds, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

// Creates the view on the first call and returns the same one afterwards; the click handlers are
// therefore attached just once.
LoginMianView* LoginVC::mianView()
{
    if (m_mianView)
        return m_mianView;
    m_mianView = new LoginMianView(m_desktop, this);
    QPointer<LoginVC> self(this);
    m_mianView->didSelectItem = [self](int code) {
        if (!self)
            return;
        self->m_index = code;
        self->selectItem();
    };
    // The picture and the refresh icon do the same thing: either one requests a new code.
    ClickRecognizer::attach(m_mianView->pwdView()->iconImg(), [this](ClickRecognizer&) { getNewCode(); });
    ClickRecognizer::attach(m_mianView->pwdView()->reflshImg(), [this](ClickRecognizer&) { getNewCode(); });
    return m_mianView;
}

void LoginVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // A plain widget paints its palette's window colour only with this switched on; otherwise the
    // white set below would not show.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // This call creates m_mianView, which the rest of the method and showPictureCode() use without
    // a null check, so it has to come before the requests.
    Anchors::make(mianView()).edges(this).size(800, 550);

    m_services.users.clearToken();
    getNewCode();
    LoginPwdView* form = m_mianView->pwdView();
    if (const std::optional<QString> user = m_services.users.rememberedAccount())
        form->phoneText()->setText(*user);
    // A handed-over password wins, and the keyring is then not asked at all.
    if (m_handedPassword) {
        form->pwdText()->setText(*m_handedPassword);
    } else {
        // The keyring may answer late (or ask the user first); a password
        // typed meanwhile is kept.
        QPointer<LoginVC> self(this);
        m_services.users.loadRememberedPassword(this, [self](std::optional<QString> password) {
            if (self && password && self->m_mianView->pwdView()->pwdText()->text().isEmpty())
                self->m_mianView->pwdView()->pwdText()->setText(*password);
        });
    }

    QPointer<LoginVC> self(this);
    HomeApi::contactList(m_services.network, this, [self](bool, const QList<ContactServiceModel>& entries) {
        if (self)
            self->fillContact(entries);
    });
    HomeApi::version(m_services.network, [self](FResponseStatus status, const Json& reply, const QString&) {
        if (self)
            self->checkVersion(status, reply);
    });
}

void LoginVC::getNewCode()
{
    using namespace std::chrono;
    // Microseconds divided by 1000 keep up to three decimals; at today's values a double still
    // resolves steps finer than 0.001 ms.
    const double ms = double(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()) / 1000.0;
    // Replaces the previous value, so a later login() sends the number of the latest picture
    // request.
    m_num = numText(ms);
    QJsonObject parameters;
    parameters.insert(QStringLiteral("num"), m_num);
    QPointer<LoginVC> self(this);
    const FNetworkTool::AskedBy asking(this);
    AccountApi::getNewCode(
        m_services.network, parameters, [self](FResponseStatus status, const Json& reply, const QString&) {
            if (self)
                self->showPictureCode(status, reply);
        });
}

void LoginVC::showPictureCode(FResponseStatus status, const Json& reply)
{
    // A failed reply leaves the current picture in place, and so does invalid base64 below.
    if (status != FResponseStatus::success)
        return;
    // With the abort flag, bad characters make the result test false; by default Qt would skip
    // them and decode the rest into a damaged image.
    const auto decoded
        = QByteArray::fromBase64Encoding(reply["result"].string().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return;
    m_mianView->pwdView()->iconImg()->setImage(ImageBytes::decode(*decoded));
}

// Acts on m_index, so that must be set before the call. A value without a case does nothing.
void LoginVC::selectItem()
{
    switch (static_cast<LoginItem>(m_index)) {
    case LoginItem::phoneSignIn:
        // The factory captures the desktop reference and a copy of the services instead of this,
        // so building the next screen does not depend on the one it replaces.
        LoginFlow::switchContent(LoginFlow::kTitledOnly, LoginFlow::kOpenDelayMs,
            [&desktop = m_desktop, services = m_services] { return new PhoneLoginVC(desktop, services); });
        break;
    case LoginItem::emailSignIn:
        LoginFlow::switchContent(LoginFlow::kTitledOnly, LoginFlow::kOpenDelayMs,
            [&desktop = m_desktop, services = m_services] { return new EmailLoginVC(desktop, services); });
        break;
    case LoginItem::forgetPassword:
        LoginFlow::switchContent(LoginFlow::kTitledOnly, LoginFlow::kReturnDelayMs,
            [&desktop = m_desktop, services = m_services] { return new ForgetPwdVC(desktop, services); });
        break;
    case LoginItem::signIn:
        login();
        break;
    case LoginItem::autoSignIn: // changes nothing here
        break;
    }
}

// Checks account, code and password in that order and stops at the first empty one with a single
// message; no request is sent until all three are filled.
void LoginVC::login()
{
    m_services.users.clearToken();
    LoginPwdView* form = mianView()->pwdView();
    const QString account = form->phoneText()->text();
    if (account.isEmpty()) {
        TipAlertView::of(*this).showMessage(QStringLiteral("请输入账号"), this);
        return;
    }
    const QString code = form->codeText()->text();
    if (code.isEmpty()) {
        TipAlertView::of(*this).showMessage(QStringLiteral("请输入验证码"), this);
        return;
    }
    // Reads whichever password field is on screen, as the user may have switched to the plain one.
    const QString password = form->shownPassword();
    if (password.isEmpty()) {
        TipAlertView::of(*this).showMessage(QStringLiteral("请输入密码"), this);
        return;
    }
    QJsonObject parameters;
    parameters.insert(QStringLiteral("type"), 11);
    parameters.insert(QStringLiteral("account"), account);
    parameters.insert(QStringLiteral("password"), password);
    parameters.insert(QStringLiteral("osRegister"), LoginFlow::osRegisterValue());
    parameters.insert(QStringLiteral("num"), m_num);
    parameters.insert(QStringLiteral("code"), code);
    // The indicator may be destroyed before the reply arrives, so it is held weakly as well.
    QPointer<ProgressHUD> hud(&ProgressHUD::over(*this));
    hud->show(QStringLiteral("登录中..."), ProgressHUDMode::Indeterminate);
    QPointer<LoginVC> self(this);
    const FNetworkTool::AskedBy asking(this);
    AccountApi::newLogin(m_services.network, parameters,
        [self, hud, password](FResponseStatus status, const Json& reply, const QString&) {
            // Comes before the checks below, so the indicator goes away on failure too, and even
            // when the screen no longer exists.
            if (hud)
                hud->hide(true);
            if (!self || status != FResponseStatus::success)
                return;
            // The token is stored before the refresh starts, since the refresh works with the same
            // users object.
            self->m_services.users.signIn(reply["result"]["token"].string());
            // The password was captured when the request was sent, so later typing in the field
            // does not change what is remembered.
            self->m_services.users.remember(self->mianView()->pwdView()->phoneText()->text(), password);
            ScreenTable* screens = &self->m_services.screens;
            // The callback ignores the refresh result: the home screen opens whether or not the
            // user record could be fetched.
            UserRecordRefresh::refresh(self->m_services.network, self->m_services.users, self,
                [screens](bool) { LoginFlow::showHome(*screens, Qt::white); });
        });
}

void LoginVC::fillContact(const QList<ContactServiceModel>& entries)
{
    // Fills the same wexinView() that didTapContact() later lays over this screen.
    ContactLines::fill(m_services.images, mianView()->leftView(), wexinView(), entries, QStringLiteral("login_nodata"),
        [this] { didTapContact(); });
}

void LoginVC::didTapContact()
{
    wexinView()->attachTo(this);
}

// Shows the update alert only if the request succeeded, the server enabled it and its version is
// newer than the running one; otherwise it returns silently.
void LoginVC::checkVersion(FResponseStatus status, const Json& reply)
{
    if (status != FResponseStatus::success)
        return;
    const Json result = reply["result"];
    const Json enable = result["enable"];
    // Only a real JSON boolean true counts; a number 1 or the text "true" does not enable the
    // alert.
    if (!enable.isBool() || !enable.boolean())
        return;
    const QString serverVersion = result["version"].isString() ? result["version"].string() : QString();
    if (!VersionCompare::isNewer(serverVersion, AppInfo::shortVersion()))
        return;
    // The alert is laid over the parent, not over this screen, so without a parent there is
    // nowhere to show it.
    QWidget* host = parentWidget();
    if (!host)
        return;
    // An alert that still exists is reused; the QPointer is null again once it has been destroyed,
    // and then a new one is made.
    if (!m_versionView) {
        m_versionView = m_services.screens.makeVersionAlert(result);
        if (!m_versionView)
            return;
    }
    if (auto* overlay = qobject_cast<OverlayView*>(m_versionView.data())) {
        overlay->attachTo(host);
        return;
    }
    // Changing the parent hides a widget, so show() must follow, and raise() puts it above its
    // siblings.
    m_versionView->setParent(host);
    m_versionView->setGeometry(host->rect());
    m_versionView->show();
    m_versionView->raise();
}
