/*
 * Holds the widgets of the sign-in form and lends them to the host through plain getters. LoginVC
 * fills the account and password fields, puts the decoded code picture into iconImg(), and reads
 * the inputs back when the user signs in. The password has a masked and a plain field, and m_twins
 * decides which one counts.
 */
#pragma once

#include "account/PasswordTwins.h"

#include <QWidget>

// Forward declarations are enough because the getters only pass pointers on; PasswordTwins is a
// value member, so its header has to be included.
class CounstomImgBtnView;
class ImageView;
class LayerView;
class LoginSecureFieldView;
class LoginSelectButtonView;
class LoginTextFieldView;
class QLabel;
class QPushButton;

// The account sign-in form: account, picture code and password rows on a
// white card, the auto sign-in box, "忘记密码?", "立即登录" and the two
// other ways in. It validates nothing; its host wires the clicks.
class LoginPwdView : public QWidget {
    Q_OBJECT
public:
    explicit LoginPwdView(QWidget* parent = nullptr);

    LayerView* bgView() const { return m_bgView; }
    QLabel* titleLab() const { return m_titleLab; }
    QLabel* titltTipLab() const { return m_titltTipLab; }
    ImageView* codeImg() const { return m_codeImg; }
    ImageView* userImg() const { return m_userImg; }
    ImageView* pwdImg() const { return m_pwdImg; }
    ImageView* seeImg() const { return m_seeImg; }
    // Asks the twins each time, so the answer cannot drift from the field that shownPassword()
    // reads.
    bool isPwdSee() const { return m_twins.isShown(); }
    LoginTextFieldView* phoneText() const { return m_phoneText; }
    QLabel* phoneTipLab() const { return m_phoneTipLab; }
    QLabel* pwdTipLab() const { return m_pwdTipLab; }
    LoginTextFieldView* codeText() const { return m_codeText; }
    ImageView* iconImg() const { return m_iconImg; }
    ImageView* reflshImg() const { return m_reflshImg; }
    // LoginVC writes a handed-over or remembered password into this masked field.
    LoginSecureFieldView* pwdText() const { return m_pwdText; }
    LoginTextFieldView* pwd1Text() const { return m_pwd1Text; }
    LoginSelectButtonView* autoButton() const { return m_autoButton; }
    QPushButton* loginBtn() const { return m_loginBtn; }
    QLabel* forgetLab() const { return m_forgetLab; }
    QLabel* ohterLab() const { return m_ohterLab; }
    CounstomImgBtnView* emailLab() const { return m_emailLab; }
    CounstomImgBtnView* phoneLab() const { return m_phoneLab; }
    QLabel* tipLab() const { return m_tipLab; }

    // The show-password eye.
    void didTap();
    // The password from the twin on screen.
    QString shownPassword() const { return m_twins.shownText(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    LayerView* m_bgView;
    QLabel* m_titleLab;
    QLabel* m_titltTipLab;
    // The separators have no getters, so code outside the form cannot reach them here.
    LayerView* m_line2;
    LayerView* m_line3;
    LayerView* m_line4;
    ImageView* m_codeImg;
    ImageView* m_userImg;
    ImageView* m_pwdImg;
    ImageView* m_seeImg;
    LoginTextFieldView* m_phoneText;
    QLabel* m_phoneTipLab;
    QLabel* m_pwdTipLab;
    LoginTextFieldView* m_codeText;
    ImageView* m_iconImg;
    ImageView* m_reflshImg;
    LoginSecureFieldView* m_pwdText;
    LoginTextFieldView* m_pwd1Text;
    LoginSelectButtonView* m_autoButton;
    QPushButton* m_loginBtn;
    QLabel* m_forgetLab;
    QLabel* m_ohterLab;
    CounstomImgBtnView* m_emailLab;
    CounstomImgBtnView* m_phoneLab;
    QLabel* m_tipLab;
    // The one place that holds the shown or hidden state; the form keeps no flag of its own.
    PasswordTwins m_twins;
};
