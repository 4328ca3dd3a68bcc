#pragma once

#include "kit/CustomButton.h"
#include "kit/ImageView.h"
#include "kit/TipCardView.h"

#include <QLabel>

// The message card: a dimmed area over the host with a white 397 x 255 box
// holding the heading "提示", a hint icon, the message and one black button
// (a long message wraps and the box grows).
// A click on the dimmed area or the close icon closes it; a click inside the
// box does nothing; the button is wired by its presenter.
class HomeTipNoView : public TipCardView {
    Q_OBJECT
public:
    explicit HomeTipNoView(QWidget* parent = nullptr);

    QLabel* tip1Lab();
    ImageView* bgImg();
    ImageView* iconImg();
    ImageView* closeImg();
    QLabel* tipLab();
    CustomButton* sureBtn();
    // Shows the message whole: one line at the card's size when it fits,
    // else in smaller type over as many lines as it takes, the box growing
    // to hold them.
    void setMessage(const QString& message);

    void didTap1(); // closes the card

protected:
    QWidget* keyButton() override { return sureBtn(); }

private:
    QLabel* m_tip1Lab = nullptr;
    ImageView* m_bgImg = nullptr;
    ImageView* m_iconImg = nullptr;
    ImageView* m_closeImg = nullptr;
    QLabel* m_tipLab = nullptr;
    CustomButton* m_sureBtn = nullptr;
};
