#pragma once

#include "kit/OverlayView.h"

class HomeLayerView;
class ImageView;
class QLabel;

// The card frame of the home window's confirmation cards: a dimmed backdrop
// over the whole host, a white 397 x 255 panel in its middle with a
// background picture, a title and a close icon. A click on the backdrop or
// on the close icon removes the card (didTap1); clicks on the panel stay on
// it.
class HomeCardView : public OverlayView {
    Q_OBJECT
public:
    HomeCardView(const QString& title, const QString& backgroundImage, QWidget* parent = nullptr);

    HomeLayerView* sharedView() const { return m_sharedView; }
    HomeLayerView* bgView() const { return m_bgView; }
    ImageView* bgImg() const { return m_bgImg; }
    ImageView* closeImg() const { return m_closeImg; }
    QLabel* tip1Lab() const { return m_tip1Lab; }

    // Removes the card from its host.
    void didTap1();

private:
    HomeLayerView* m_sharedView;
    HomeLayerView* m_bgView;
    ImageView* m_bgImg;
    ImageView* m_closeImg;
    QLabel* m_tip1Lab;
};
