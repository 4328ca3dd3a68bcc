#pragma once

#include "kit/CustomButton.h"
#include "kit/ImageView.h"
#include "kit/TipCardView.h"

#include <QLabel>

// The customer-service contact card: a dimmed area with a white 397 x 397
// box titled "企业微信", a 240 x 240 code picture its owner fills, a close
// icon and a black "确定" button. The dimmed area, the icon and the button
// close it.
class ContactTipView : public TipCardView {
    Q_OBJECT
public:
    explicit ContactTipView(QWidget* parent = nullptr);

    QLabel* tip1Lab();
    ImageView* bgImg();
    ImageView* iconImg();
    ImageView* closeImg();
    CustomButton* sureBtn();

    void didTap(); // closes the card
    void didTap1(); // logs, then closes the card

private:
    QLabel* m_tip1Lab = nullptr;
    ImageView* m_bgImg = nullptr;
    ImageView* m_iconImg = nullptr;
    ImageView* m_closeImg = nullptr;
    CustomButton* m_sureBtn = nullptr;
};
