#pragma once

#include "kit/OverlayView.h"

class HomeLayerView;
class ImageView;
class QLabel;

// The frame of the home window's cards and version alerts: a dimmed
// backdrop over the whole host, a white 397 x 255 panel in its middle with
// a background picture, a title at its top left and a close icon at its
// top right. Subclasses decide what closes them.
class HomeCardFrame : public OverlayView {
    Q_OBJECT
public:
    HomeLayerView* sharedView() const { return m_sharedView; }
    HomeLayerView* bgView() const { return m_bgView; }
    ImageView* bgImg() const { return m_bgImg; }
    ImageView* closeImg() const { return m_closeImg; }
    QLabel* tip1Lab() const { return m_tip1Lab; }

protected:
    HomeCardFrame(const QString& title, const QString& backgroundImage, QWidget* parent);

private:
    HomeLayerView* m_sharedView;
    HomeLayerView* m_bgView;
    ImageView* m_bgImg;
    ImageView* m_closeImg;
    QLabel* m_tip1Lab;
};
