#pragma once

#include "account/PasswordFormView.h"

class Desktop;

// The password reset form: the country chooser, phone ("请输入手机号"),
// the code row with "重新获取" and the code picture, the new password and
// its confirmation, an optional invitation code, "确认" and "返回". Clicks
// are reported by tag through didSelectItem: 1 the code button, 2 back, 3
// confirm.
class ForgetPwdView : public PasswordFormView {
    Q_OBJECT
public:
    explicit ForgetPwdView(Desktop& desktop, QWidget* parent = nullptr);
};
