#pragma once

#include "account/LoginFormView.h"

class Desktop;
class ImageView;
class LoginButtonView;
class LoginTextFieldView;
class QLabel;
class QPushButton;

// The phone sign-in form: left panel and a white card with the country
// chooser, the phone row with its dial-code label, the code row with the
// send-code button, "登录" and "返回". Clicks are reported by tag through
// didSelectItem: 1 send the code, 2 back, 3 sign in.
class PhoneMainVeiw : public LoginFormView {
    Q_OBJECT
public:
    explicit PhoneMainVeiw(Desktop& desktop, QWidget* parent = nullptr);

    QLabel* titltTipLab() const { return m_titltTipLab; }
    ImageView* countryImg() const { return m_countryImg; }
    ImageView* downImg() const { return m_downImg; }
    LoginButtonView* countryBtn() const { return m_countryBtn; }
    ImageView* userImg() const { return m_userImg; }
    ImageView* codeImg() const { return m_codeImg; }
    LoginTextFieldView* phoneText() const { return m_phoneText; }
    QLabel* codeLab() const { return m_codeLab; }
    LoginTextFieldView* codeText() const { return m_codeText; }
    QPushButton* cancleBtn() const { return m_cancleBtn; }
    QPushButton* loginBtn() const { return m_loginBtn; }
    QPushButton* codeBtn() const { return m_codeBtn; }

private:
    QLabel* m_titltTipLab;
    ImageView* m_countryImg;
    ImageView* m_downImg;
    LoginButtonView* m_countryBtn;
    LayerView* m_line1;
    LayerView* m_line2;
    LayerView* m_line3;
    ImageView* m_userImg;
    ImageView* m_codeImg;
    LoginTextFieldView* m_phoneText;
    QLabel* m_codeLab;
    LoginTextFieldView* m_codeText;
    QPushButton* m_cancleBtn;
    QPushButton* m_loginBtn;
    QPushButton* m_codeBtn;
};
