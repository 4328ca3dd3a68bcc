#pragma once

#include "kit/HomeCardFrame.h"

class CustomButton;

// The frame shared by the two version alerts: the card frame with an icon,
// a message and one button under its title.
class VersionAlertFrame : public HomeCardFrame {
    Q_OBJECT
public:
    VersionAlertFrame(const QString& title, const QString& buttonTitle, QWidget* parent = nullptr);

    ImageView* iconImg() const { return m_iconImg; }
    QLabel* tipLab() const { return m_tipLab; }
    CustomButton* sureBtn() const { return m_sureBtn; }

private:
    ImageView* m_iconImg;
    QLabel* m_tipLab;
    CustomButton* m_sureBtn;
};
