#pragma once

#include "home/HomeCardView.h"

class CustomButton;

// The mobile-app card: asks the user to get the mobile application and
// copies the web-site address ("复制链接"); the card stays open.
class HomeTip2View : public HomeCardView {
    Q_OBJECT
public:
    explicit HomeTip2View(QWidget* parent = nullptr);
    ImageView* iconImg() const { return m_iconImg; }
    QLabel* tipLab() const { return m_tipLab; }
    CustomButton* sureBtn() const { return m_sureBtn; }

    void didTap();
    void copyToPasteboard(const QString& text);

private:
    ImageView* m_iconImg;
    QLabel* m_tipLab;
    CustomButton* m_sureBtn;
};
