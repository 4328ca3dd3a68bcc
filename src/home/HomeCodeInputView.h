#pragma once

#include "home/HomeCardView.h"

class CustomButton;
class QLineEdit;

// Stands in for the study-card number card until the invitations library
// supplies its own: a number field and a confirm button on the card frame.
class HomeCodeInputView : public HomeCardView {
    Q_OBJECT
public:
    explicit HomeCodeInputView(QWidget* parent = nullptr);
    QLineEdit* inputText() const { return m_inputText; }
    CustomButton* sureBtn() const { return m_sureBtn; }
    QString text() const;

private:
    QLineEdit* m_inputText;
    CustomButton* m_sureBtn;
};
