// Not opened by the program: kept for the phone-and-code sign-in form that no screen builds; nothing uses it.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// A compact phone-and-code form (phone, code with "发送验证码", "立即登录",
// "注册"). It reports nothing: an owner would attach its own handling to the
// controls, whose tags are 3, 4 and 6.
class LoginCodeView : public QWidget {
    Q_OBJECT
public:
    explicit LoginCodeView(QWidget* parent = nullptr);

    QLineEdit* phoneText() const { return m_phoneText; }
    QLineEdit* pwdText() const { return m_pwdText; }
    QPushButton* codeBtn() const { return m_codeBtn; }
    QPushButton* loginBtn() const { return m_loginBtn; }
    QLabel* emailLab() const { return m_emailLab; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLineEdit* m_phoneText;
    QLineEdit* m_pwdText;
    QPushButton* m_codeBtn;
    QPushButton* m_loginBtn;
    QLabel* m_emailLab;
};
