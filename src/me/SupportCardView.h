#pragma once

#include "kit/TipCardView.h"

class ImageView;
class QLabel;

// The frame the personal centre's cards share: a dimmed area with a white
// box 397 points wide, the "tip_bg" header artwork, the title at its top
// left and the close icon at its top right. The dimmed area and the close
// icon close the card; clicks on the box stop there.
class SupportCardView : public TipCardView {
    Q_OBJECT
public:
    ImageView* bgImg() const { return m_bgImg; }
    ImageView* closeImg() const { return m_closeImg; }

    void didTap1(); // closes the card
    void bgTap() { }

protected:
    SupportCardView(const QString& title, int boxHeight, QWidget* parent);
    QLabel* cardTitle() const { return m_title; }

private:
    ImageView* m_bgImg;
    ImageView* m_closeImg;
    QLabel* m_title;
};
