// Not opened by the program: kept for the account registration form; only tests use it.
#pragma once

#include "account/PasswordFormView.h"

class CounstomImgBtnView;
class Desktop;

// The account registration form: the account, the picture code (field,
// picture, "重新获取"), password and confirmation pairs with their eyes,
// the invitation code, "确认", "返回" and the "手机号码注册" link. Clicks
// are reported through didSelectItem: 1 "重新获取", 2 back, 3 confirm, 4
// phone registration.
class RegisterMainView : public PasswordFormView {
    Q_OBJECT
public:
    explicit RegisterMainView(Desktop& desktop, QWidget* parent = nullptr);

    CounstomImgBtnView* rigsterPLab() const { return m_rigsterPLab; }

private:
    void didTapphone();

    CounstomImgBtnView* m_rigsterPLab = nullptr;
};
