#pragma once

#include "home/HomeCardView.h"

class CustomButton;

// The sign-out confirmation card. The owner attaches what "确认退出" does.
class HomeTip1View : public HomeCardView {
    Q_OBJECT
public:
    explicit HomeTip1View(QWidget* parent = nullptr);
    QLabel* tipLab() const { return m_tipLab; }
    CustomButton* sureBtn() const { return m_sureBtn; }

protected:
    QWidget* keyButton() override;

private:
    QLabel* m_tipLab;
    CustomButton* m_sureBtn;
};
