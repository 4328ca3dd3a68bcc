#pragma once

#include "account/AccountServices.h"
#include "kit/BaseViewController.h"
#include "network/FResponseStatus.h"
#include "records/ContactServiceModel.h"

#include <QPointer>
#include <QString>
#include <optional>

class Desktop;
enum class FResponseStatus;
class Json;
class LoginMianView;
class QWidget;

// The account sign-in screen: account, password and a picture code that
// the server issues as an image. A successful sign-in keeps the token and
// the account, fetches the user record and puts the home screen into the
// main window. From here the user reaches phone sign-in, e-mail sign-in and
// the password reset; a version check may lay the update alert over the
// window.
class LoginVC : public BaseViewController {
    Q_OBJECT
public:
    LoginVC(Desktop& desktop, AccountServices services);
    // A screen that fills its hidden password field with the given password
    // (the reset hands over the new one, also when no keyring keeps it).
    LoginVC(Desktop& desktop, AccountServices services, const QString& handedPassword);

    LoginMianView* mianView();
    int index() const { return m_index; }
    QString num() const { return m_num; }
    QWidget* versionView() const { return m_versionView.data(); }

    void selectItem();
    void login();
    void getNewCode();
    void didTapContact();
    void fillContact(const QList<ContactServiceModel>& entries);

    // The text of a time in milliseconds since 1970 as the picture-code
    // request sends it: shortest decimal form, always with a fraction.
    static QString numText(double milliseconds);

protected:
    void viewDidLoad() override;

private:
    void showPictureCode(FResponseStatus status, const Json& reply);
    void checkVersion(FResponseStatus status, const Json& reply);

    Desktop& m_desktop;
    const AccountServices m_services;
    LoginMianView* m_mianView = nullptr;
    QPointer<QWidget> m_versionView;
    int m_index = 0;
    QString m_num;
    std::optional<QString> m_handedPassword;
};
