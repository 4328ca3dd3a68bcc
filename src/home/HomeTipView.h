#pragma once

#include "home/HomeCardView.h"

class CustomButton;

// The account-deletion warning card: "我在想想" above "确认注销". The owner
// attaches what both buttons do.
class HomeTipView : public HomeCardView {
    Q_OBJECT
public:
    explicit HomeTipView(QWidget* parent = nullptr);
    ImageView* iconImg() const { return m_iconImg; }
    QLabel* tipLab() const { return m_tipLab; }
    CustomButton* noBtn() const { return m_noBtn; }
    CustomButton* sureBtn() const { return m_sureBtn; }
    // Space under "确认注销" to the panel's bottom edge.
    static constexpr int kBottomMargin = 20;

private:
    ImageView* m_iconImg;
    QLabel* m_tipLab;
    CustomButton* m_noBtn;
    CustomButton* m_sureBtn;
};
