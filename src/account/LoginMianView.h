#pragma once

#include "account/LayerView.h"

#include <functional>

class LoginLeftView;
class LoginPwdView;

// The whole content of the account sign-in screen: the left panel and the
// sign-in form. Clicks are reported through didSelectItem: 0 phone sign-in,
// 1 e-mail sign-in, 2 "忘记密码?", 3 "立即登录", 4 the auto sign-in box
// (after the box has flipped).
class LoginMianView : public LayerView {
    Q_OBJECT
public:
    explicit LoginMianView(QWidget* parent = nullptr);

    std::function<void(int)> didSelectItem;

    LoginLeftView* leftView() const { return m_leftView; }
    LoginPwdView* pwdView() const { return m_pwdView; }
    bool isAutoLogin() const { return m_isAutoLogin; }

private:
    void report(int code);
    void didTap1();

    LoginLeftView* m_leftView;
    LoginPwdView* m_pwdView;
    bool m_isAutoLogin = false;
};
