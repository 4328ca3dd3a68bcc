/*
 * Declares a form that exposes its controls and reports user choices, leaving validation and
 * requests to its owner. The owner sets didSelectItem, reads the fields through the accessors when
 * a number arrives, and takes passwords from the shown-text methods. The visibility of each
 * password entry is kept in two PasswordTwins members rather than in flags of the form.
 */
#pragma once

#include "account/PasswordTwins.h"

#include <QWidget>
#include <functional>

// Forward declarations are enough for the views, which are held by pointer; code that calls their
// methods needs their own headers. PasswordTwins is held by value, so its header is included
// above.
class ImageView;
class LayerView;
class LoginButtonView;
class LoginLeftView;
class LoginSecureFieldView;
class LoginTextFieldView;
class QLabel;
class QPushButton;

// The phone registration form: left panel and a white card with the
// country chooser, phone, code (with "获取验证码"), password and
// confirmation pairs with their eyes, the invitation code, "确认" and
// "返回". Clicks are reported by tag through didSelectItem: 1 the code
// button, 2 back, 3 confirm.
class RegisterPhoneMainView : public QWidget {
    Q_OBJECT
public:
    explicit RegisterPhoneMainView(QWidget* parent = nullptr);

    // Empty until the owner assigns it, as RegisterPhoneVC does right after creating the form.
    std::function<void(int)> didSelectItem;

    LoginLeftView* leftView() const { return m_leftView; }
    // Open to the owner for changes: RegisterPhoneVC replaces the title text through it.
    QLabel* titleLab() const { return m_titleLab; }
    LayerView* bgView() const { return m_bgView; }
    ImageView* countryImg() const { return m_countryImg; }
    LoginButtonView* countryBtn() const { return m_countryBtn; }
    ImageView* userImg() const { return m_userImg; }
    ImageView* codeImg() const { return m_codeImg; }
    ImageView* pwdImg() const { return m_pwdImg; }
    ImageView* pwd1Img() const { return m_pwd1Img; }
    ImageView* studyCoeImg() const { return m_studyCoeImg; }
    ImageView* seeImg() const { return m_seeImg; }
    ImageView* see1Img() const { return m_see1Img; }
    bool isPwdSee() const { return m_pwdTwins.isShown(); }
    bool isPwdSee1() const { return m_confirmTwins.isShown(); }
    LoginTextFieldView* phoneText() const { return m_phoneText; }
    LoginTextFieldView* codeText() const { return m_codeText; }
    // The secure type is the masked half of a pair and the plain type its twin. Either may be
    // hidden and hold older text, so read the value through shownPassword() or shownConfirmation()
    // instead.
    LoginSecureFieldView* pwdText() const { return m_pwdText; }
    LoginTextFieldView* pwd1Text() const { return m_pwd1Text; }
    LoginSecureFieldView* pwdAText() const { return m_pwdAText; }
    LoginTextFieldView* pwdA1Text() const { return m_pwdA1Text; }
    LoginTextFieldView* studyCodeText() const { return m_studyCodeText; }
    QPushButton* codeBtn() const { return m_codeBtn; }
    QPushButton* cancleBtn() const { return m_cancleBtn; }
    QPushButton* loginBtn() const { return m_loginBtn; }
    ImageView* downImg() const { return m_downImg; }

    // Follows the field on screen. If "abc" is typed masked, then revealed and extended to "abcd",
    // the masked field still holds "abc" while this returns "abcd".
    QString shownPassword() const { return m_pwdTwins.shownText(); }
    QString shownConfirmation() const { return m_confirmTwins.shownText(); }

    // An eye was clicked: tag 1 switches the confirmation pair, any other
    // the password pair.
    void togglePasswordVisibility(QWidget* eye);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void didTap1(QWidget* view);

    LoginLeftView* m_leftView = nullptr;
    QLabel* m_titleLab = nullptr;
    LayerView* m_bgView = nullptr;
    LayerView* m_line[6] = {};
    ImageView* m_countryImg = nullptr;
    LoginButtonView* m_countryBtn = nullptr;
    ImageView* m_userImg = nullptr;
    ImageView* m_codeImg = nullptr;
    ImageView* m_pwdImg = nullptr;
    ImageView* m_pwd1Img = nullptr;
    ImageView* m_studyCoeImg = nullptr;
    ImageView* m_seeImg = nullptr;
    ImageView* m_see1Img = nullptr;
    LoginTextFieldView* m_phoneText = nullptr;
    LoginTextFieldView* m_codeText = nullptr;
    LoginSecureFieldView* m_pwdText = nullptr;
    LoginTextFieldView* m_pwd1Text = nullptr;
    LoginSecureFieldView* m_pwdAText = nullptr;
    LoginTextFieldView* m_pwdA1Text = nullptr;
    LoginTextFieldView* m_studyCodeText = nullptr;
    QPushButton* m_codeBtn = nullptr;
    QPushButton* m_cancleBtn = nullptr;
    QPushButton* m_loginBtn = nullptr;
    ImageView* m_downImg = nullptr;
    // Both start unbound, when toggling does nothing and the shown text is a null string, until
    // attach gives them their views. They keep plain pointers and have no destructor of their own,
    // so they never delete the fields.
    PasswordTwins m_pwdTwins;
    PasswordTwins m_confirmTwins;
};
