/*
 * Assembles the parts shared by the cards from a look record and passes backdrop clicks on if
 * asked. The constructor makes the backdrop before the panel, and the picture before the icon and
 * title, so that the later ones lie on top. Closing is left to the subclass: this code attaches
 * nothing to the close icon.
 */
#include "kit/HomeCardFrame.h"

#include "kit/ClickRecognizer.h"
#include "kit/HomeLayerView.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "platform/ui/Anchors.h"

#include <QCursor>
#include <QLabel>
#include <QPointer>

HomeCardFrame::HomeCardFrame(
    const QString& title, const QString& backgroundImage, QWidget* parent, const HomeCardLook& look)
    : OverlayView(parent)
    , m_sharedView(new HomeLayerView(this))
    , m_bgView(new HomeLayerView(this))
    , m_bgImg(new ImageView(backgroundImage, m_bgView))
    , m_closeImg(new ImageView(QStringLiteral("close"), m_bgView))
    , m_tip1Lab(Style::label(title, 15, color333333(), m_bgView, Qt::AlignCenter))
{
    if (look.arrowCursor)
        m_sharedView->setCursor(Qt::ArrowCursor);
    m_sharedView->setLayerColor(backdropColor());
    m_sharedView->setCornerRadius(10);
    m_bgView->setLayerColor(look.panelColor);
    m_bgView->setCornerRadius(look.panelRadius);
    m_tip1Lab->setWordWrap(look.titleWraps);

    Anchors::make(m_sharedView).edges(this);
    Anchors::make(m_bgView).center(this).size(look.panelSize.width(), look.panelSize.height());
    Anchors::make(m_bgImg).centerX(m_bgView).top(m_bgView).size(look.pictureSize.width(), look.pictureSize.height());
    Anchors::make(m_closeImg).size(20, 20).right(m_bgView, -10).top(m_bgView, look.headerTop);
    Anchors::make(m_tip1Lab).left(m_bgView, 20).top(m_bgView, look.headerTop);
}

void HomeCardFrame::closeOnBackdropClickThrough(std::function<void()> close)
{
    ClickRecognizer::attach(m_sharedView, [this, close = std::move(close)](ClickRecognizer&) {
        // Where the click was, in the window the card lay on.
        const QPointer<QWidget> window = this->window();
        const QPoint at = QCursor::pos();
        // The window and the point are taken first, because a closed card may no longer belong to
        // that window.
        close();
        // Closing may destroy the window, which clears the QPointer; a card that is its own window
        // has no host beneath it to click.
        if (window && window != this)
            clickControlAt(window, at);
    });
}
