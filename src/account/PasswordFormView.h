#pragma once

#include "account/LoginFormView.h"
#include "account/PasswordTwins.h"

class Desktop;
class ImageView;
class LoginButtonView;
class LoginSecureFieldView;
class LoginTextFieldView;

// Base of the reset and registration forms. The card holds, each row over
// a separator: an optional country chooser, the account, the code (field,
// button and, in the picture-code layout, the picture left of the button),
// the password and its confirmation (each a masked field with a plain twin
// and an eye), the invitation code, then "确认" and "返回". Clicks are
// reported by tag through didSelectItem: 1 the code button, 2 back, 3
// confirm.
class PasswordFormView : public LoginFormView {
    Q_OBJECT
public:
    // Space above the title.
    static constexpr int kTitleTop = 16;
    ImageView* countryImg() const { return m_countryImg; }
    LoginButtonView* countryBtn() const { return m_countryBtn; }
    ImageView* downImg() const { return m_downImg; }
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
    ImageView* iconImg() const { return m_iconImg; }
    LoginSecureFieldView* pwdText() const { return m_pwdText; }
    LoginTextFieldView* pwd1Text() const { return m_pwd1Text; }
    LoginSecureFieldView* pwdAText() const { return m_pwdAText; }
    LoginTextFieldView* pwdA1Text() const { return m_pwdA1Text; }
    LoginTextFieldView* studyCodeText() const { return m_studyCodeText; }
    QPushButton* codeBtn() const { return m_codeBtn; }
    QPushButton* cancleBtn() const { return m_cancleBtn; }
    QPushButton* loginBtn() const { return m_loginBtn; }

    QString shownPassword() const { return m_pwdTwins.shownText(); }
    QString shownConfirmation() const { return m_confirmTwins.shownText(); }

    // An eye was clicked: tag 1 switches the confirmation pair, any other
    // the password pair.
    void didTap(QWidget* eye);

protected:
    // What tells the forms apart.
    struct Layout {
        QString title;
        QString countryImage; // empty: no country row
        bool countryArrow = false; // the "down" arrow over the chooser's right end
        QString accountImage;
        QString accountHint;
        QString codeTitle;
        // The picture code: a 70 x 30 button with an 80 x 40 picture left of
        // it, the field ending 200 from the card's edge. Otherwise a
        // 100 x 35 button and the field ending 130 from the edge.
        bool codePicture = false;
        int passwordEyeSize = 20;
        QString inviteImage;
        int backGap = 10; // between "确认" and "返回"
    };
    PasswordFormView(Desktop& desktop, const Layout& layout, QWidget* parent);

private:
    LayerView* m_line[6] = {};
    ImageView* m_countryImg = nullptr;
    LoginButtonView* m_countryBtn = nullptr;
    ImageView* m_downImg = nullptr;
    ImageView* m_userImg = nullptr;
    LoginTextFieldView* m_phoneText = nullptr;
    ImageView* m_codeImg = nullptr;
    LoginTextFieldView* m_codeText = nullptr;
    QPushButton* m_codeBtn = nullptr;
    ImageView* m_iconImg = nullptr;
    ImageView* m_pwdImg = nullptr;
    LoginSecureFieldView* m_pwdText = nullptr;
    LoginTextFieldView* m_pwd1Text = nullptr;
    ImageView* m_seeImg = nullptr;
    ImageView* m_pwd1Img = nullptr;
    LoginSecureFieldView* m_pwdAText = nullptr;
    LoginTextFieldView* m_pwdA1Text = nullptr;
    ImageView* m_see1Img = nullptr;
    ImageView* m_studyCoeImg = nullptr;
    LoginTextFieldView* m_studyCodeText = nullptr;
    QPushButton* m_loginBtn = nullptr;
    QPushButton* m_cancleBtn = nullptr;
    PasswordTwins m_pwdTwins;
    PasswordTwins m_confirmTwins;
};
