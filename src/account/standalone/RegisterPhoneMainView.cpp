/*
 * Builds the phone registration form only by filling in the Layout that PasswordFormView takes; a
 * change of wording, image or spacing belongs here, while a change to how the form behaves belongs
 * in the base class.
 */
#include "account/standalone/RegisterPhoneMainView.h"

RegisterPhoneMainView::RegisterPhoneMainView(Desktop& desktop, QWidget* parent)
    : PasswordFormView(desktop,
        Layout {
            .title = QStringLiteral("手机号注册"),
            .countryImage = QStringLiteral("login_gj"),
            .countryArrow = true,
            .accountImage = QStringLiteral("login_user"),
            .accountHint = QStringLiteral("请输入账号"),
            .codeTitle = QStringLiteral("获取验证码"),
            .codePicture = false,
            .passwordEyeSize = 20,
            .inviteImage = QStringLiteral("login_pwd"),
            .backGap = 15,
        },
        parent)
{
}
