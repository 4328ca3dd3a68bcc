/*
 * Sets up the shared PasswordFormView for the reset form through the Layout values alone; entries
 * not named here keep the defaults of Layout.
 */
#include "account/ForgetPwdView.h"

ForgetPwdView::ForgetPwdView(Desktop& desktop, QWidget* parent)
    : PasswordFormView(desktop,
        Layout {
            .title = QStringLiteral("账号注册"),
            .countryImage = QStringLiteral("fuwuqi"),
            .countryArrow = true,
            .accountImage = QStringLiteral("login_gj"),
            .accountHint = QStringLiteral("请输入手机号"),
            .codeTitle = QStringLiteral("重新获取"),
            .codePicture = true,
            .passwordEyeSize = 15,
            .inviteImage = QStringLiteral("login_yzm"),
            .backGap = 10,
        },
        parent)
{
}
