#pragma once

#include "app/ScreenTable.h"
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

    // The study card of the screen-table entry, or this stand-in when the
    // entry is empty or its card is incomplete.
    static ScreenTable::StudyCard make(const ScreenTable::StudyCardFactory& factory, ViewController* home);

private:
    QLineEdit* m_inputText;
    CustomButton* m_sureBtn;
};
