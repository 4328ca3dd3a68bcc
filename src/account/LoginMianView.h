#pragma once

#include "account/LoginItem.h"
#include "kit/LayerView.h"

#include <functional>

class Desktop;
class LoginLeftView;
class LoginPwdView;

// The whole content of the account sign-in screen: the left panel and the
// sign-in form. Clicks are reported through didSelectItem with the codes of
// LoginItem.
class LoginMianView : public LayerView {
    Q_OBJECT
public:
    explicit LoginMianView(Desktop& desktop, QWidget* parent = nullptr);

    std::function<void(int)> didSelectItem;

    LoginLeftView* leftView() const { return m_leftView; }
    LoginPwdView* pwdView() const { return m_pwdView; }
    bool isAutoLogin() const { return m_isAutoLogin; }

private:
    void report(LoginItem item);
    void didTap1();

    LoginLeftView* m_leftView;
    LoginPwdView* m_pwdView;
    bool m_isAutoLogin = false;
};
