#pragma once

#include "account/LoginFormView.h"

class Desktop;
class ImageView;
class LoginTextFieldView;
class QLabel;
class QPushButton;

// The e-mail sign-in form: left panel and a white card with the e-mail row,
// the code row with its send-code button, "登录" and "返回". Clicks are
// reported by tag through didSelectItem: 1 send the code, 2 back, 3 sign in.
class EmailMainView : public LoginFormView {
    Q_OBJECT
public:
    explicit EmailMainView(Desktop& desktop, QWidget* parent = nullptr);

    QLabel* titltTipLab() const { return m_titltTipLab; }
    ImageView* userImg() const { return m_userImg; }
    ImageView* codeImg() const { return m_codeImg; }
    LoginTextFieldView* phoneText() const { return m_phoneText; }
    LoginTextFieldView* codeText() const { return m_codeText; }
    QPushButton* cancleBtn() const { return m_cancleBtn; }
    QPushButton* loginBtn() const { return m_loginBtn; }
    QPushButton* codeBtn() const { return m_codeBtn; }

private:
    QLabel* m_titltTipLab;
    ImageView* m_userImg;
    LoginTextFieldView* m_phoneText;
    LayerView* m_line2;
    ImageView* m_codeImg;
    LoginTextFieldView* m_codeText;
    QPushButton* m_codeBtn;
    LayerView* m_line3;
    QPushButton* m_loginBtn;
    QPushButton* m_cancleBtn;
};
