#pragma once

#include "kit/OverlayView.h"

class CustomButton;
class HomeLayerView;
class ImageView;
class QLabel;

// The frame shared by the two version alerts: a dimmed cover over the whole
// host with a white 397 x 255 card holding a title, an icon, a message, a
// close icon and one button.
class VersionAlertFrame : public OverlayView {
    Q_OBJECT
public:
    VersionAlertFrame(const QString& title, const QString& buttonTitle, QWidget* parent = nullptr);

    QLabel* tip1Lab() const { return m_tip1Lab; }
    ImageView* bgImg() const { return m_bgImg; }
    ImageView* iconImg() const { return m_iconImg; }
    ImageView* closeImg() const { return m_closeImg; }
    QLabel* tipLab() const { return m_tipLab; }
    HomeLayerView* sharedView() const { return m_sharedView; }
    HomeLayerView* bgView() const { return m_bgView; }
    CustomButton* sureBtn() const { return m_sureBtn; }

private:
    HomeLayerView* m_sharedView;
    HomeLayerView* m_bgView;
    ImageView* m_bgImg;
    ImageView* m_closeImg;
    QLabel* m_tip1Lab;
    ImageView* m_iconImg;
    QLabel* m_tipLab;
    CustomButton* m_sureBtn;
};
