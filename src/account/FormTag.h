#pragma once

// The tag of a control on the phone, e-mail, reset and registration forms;
// a click reports it through the form's didSelectItem.
enum class FormTag {
    codeButton = 1, // "获取验证码", "重新获取"
    back = 2, // "返回"
    confirm = 3, // "登录", "确认"
    phoneRegistration = 4, // "手机号码注册" on the registration form
};

constexpr int tagCode(FormTag tag)
{
    return static_cast<int>(tag);
}
