#pragma once

// What a click on the account sign-in screen asks for: the code LoginMianView
// reports through didSelectItem, and the tag of the controls that carry one.
enum class LoginItem {
    phoneSignIn = 0, // "手机验证"
    emailSignIn = 1, // "邮箱验证"
    forgetPassword = 2, // "忘记密码?"
    signIn = 3, // "立即登录"
    autoSignIn = 4, // the auto sign-in box, after it flipped
};

constexpr int tagCode(LoginItem item)
{
    return static_cast<int>(item);
}
