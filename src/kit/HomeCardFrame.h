#pragma once

#include "kit/OverlayView.h"

#include <QColor>
#include <QSize>
#include <functional>

class HomeLayerView;
class ImageView;
class QLabel;

// What sets one card apart from another on the frame: the panel's size,
// colour and corners, the background picture's size (centred along the
// panel's top edge) and how far below that edge the title and the close
// icon sit.
struct HomeCardLook {
    QSize panelSize { 397, 255 };
    QColor panelColor { Qt::white };
    int panelRadius = 10;
    QSize pictureSize { 397, 255 };
    int headerTop = 20;
    // The title wraps at the words when it is given a width.
    bool titleWraps = true;
    // The backdrop shows the arrow cursor whatever the host shows.
    bool arrowCursor = true;
};

// The frame of the home window's cards, version alerts and panels: a
// dimmed backdrop over the whole host, a panel in its middle with a
// background picture, a title at its top left and a close icon at its top
// right. Subclasses decide what closes them and fill the panel.
class HomeCardFrame : public OverlayView {
    Q_OBJECT
public:
    HomeLayerView* sharedView() const { return m_sharedView; }
    HomeLayerView* bgView() const { return m_bgView; }
    ImageView* bgImg() const { return m_bgImg; }
    ImageView* closeImg() const { return m_closeImg; }
    QLabel* tip1Lab() const { return m_tip1Lab; }

protected:
    HomeCardFrame(const QString& title, const QString& backgroundImage, QWidget* parent, const HomeCardLook& look = {});

    // A click on the dimmed backdrop runs close, then goes on to the
    // control of the window it landed on, as if the card had not been
    // there (clickControlAt): a tool panel over the home page lets the user
    // go straight to the tool clicked beside it.
    void closeOnBackdropClickThrough(std::function<void()> close);

private:
    HomeLayerView* m_sharedView;
    HomeLayerView* m_bgView;
    ImageView* m_bgImg;
    ImageView* m_closeImg;
    QLabel* m_tip1Lab;
};
