#pragma once

#include "invite/InviteCardView.h"

class CustomButton;
class ImageView;
class LoginTextFieldView;
class QLabel;

// The card in which the user types a study-card number to bind: a title
// picture reading "学霸卡", the entry, a one-line tip and the buttons "取消"
// and "确认". It checks and sends nothing: its owner attaches its own
// confirm action to sureBtn and reads the entry. "取消" and the backdrop
// close it; the typed number stays for the next showing. Enter in the entry
// presses "确认", Esc closes the card.
class InviteCodeInputView : public InviteCardView {
    Q_OBJECT
public:
    explicit InviteCodeInputView(QWidget* parent = nullptr);

    ImageView* bgTipImg() const { return m_bgTipImg; }
    ImageView* bgImg() const { return m_bgImg; }
    QLabel* titleLab() const { return m_titleLab; }
    QLabel* tipLab() const { return m_tipLab; }
    LoginTextFieldView* inputText() const { return m_inputText; }
    CustomButton* sureBtn() const { return m_sureBtn; }
    CustomButton* cancelBtn() const { return m_cancelBtn; }

    // The typed number, exactly as typed.
    QString text() const;

    static constexpr int kCardWidth = 296;
    // Space under the buttons to the card's bottom edge.
    static constexpr int kButtonBottom = 20;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ImageView* m_bgTipImg;
    ImageView* m_bgImg;
    QLabel* m_titleLab;
    LoginTextFieldView* m_inputText;
    QLabel* m_tipLab;
    CustomButton* m_cancelBtn;
    CustomButton* m_sureBtn;
};
