// Not opened by the program: kept for the phone registration form; only tests use it.
#pragma once

#include "account/PasswordFormView.h"

class Desktop;

// The phone registration form: the country chooser with its arrow, the
// account ("请输入账号"), the code row with "获取验证码", the password and
// confirmation pairs with their eyes, the invitation code, "确认" and
// "返回". Clicks are reported by tag through didSelectItem: 1 the code
// button, 2 back, 3 confirm.
class RegisterPhoneMainView : public PasswordFormView {
    Q_OBJECT
public:
    explicit RegisterPhoneMainView(Desktop& desktop, QWidget* parent = nullptr);
};
