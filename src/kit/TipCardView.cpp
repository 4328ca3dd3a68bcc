/*
 * Lays a box over a dimmed area and takes the keyboard while the card is shown. showEvent()
 * remembers the focused widget and hideEvent() gives the focus back; Escape closes the card, and
 * Return or Enter clicks the button from keyButton().
 */
#include "kit/TipCardView.h"

#include "kit/ClickRecognizer.h"
#include "kit/Palette.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"

#include <QApplication>
#include <QKeyEvent>

TipCardView::TipCardView(const QColor& boxColor, QWidget* parent)
    : OverlayView(parent)
    , m_sharedView(new QWidget(this))
    , m_bgView(new QWidget(this)) // above the dimmed area
{
    // The dimmed area closes most cards but is no button: it keeps the arrow.
    m_sharedView->setCursor(Qt::ArrowCursor);
    ViewExt::setLayerBackgroundColor(m_sharedView, backdropColor());
    ViewExt::setCornerRadiusEx(m_sharedView, 10);
    ViewExt::setLayerBackgroundColor(m_bgView, boxColor);
    ViewExt::setCornerRadiusEx(m_bgView, 10);
    setFocusPolicy(Qt::StrongFocus);
}

void TipCardView::showEvent(QShowEvent* event)
{
    OverlayView::showEvent(event);
    QWidget* current = QApplication::focusWidget();
    // Focus already inside the card is not remembered, since that widget is hidden together with
    // the card.
    if (current != this && !isAncestorOf(current))
        m_focusBefore = current;
    setFocus(Qt::OtherFocusReason);
}

void TipCardView::hideEvent(QHideEvent* event)
{
    OverlayView::hideEvent(event);
    if (m_focusBefore && m_focusBefore->isVisible())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    m_focusBefore = nullptr;
}

void TipCardView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Returning without the base class keeps the event accepted, so the parent widgets do not
        // get the key too.
        removeFromSuperview();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // When no click was performed, the key closes the card instead.
        if (!ClickRecognizer::performClick(keyButton()))
            removeFromSuperview();
        return;
    default:
        OverlayView::keyPressEvent(event);
    }
}

void TipCardView::placeBox(int width, int height)
{
    Anchors::make(m_sharedView).edges(this);
    Anchors::make(m_bgView).center(this).size(width, height);
}
