#include "kit/TipCardView.h"

#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"

TipCardView::TipCardView(const QColor& boxColor, QWidget* parent)
    : OverlayView(parent)
    , m_sharedView(new QWidget(this))
    , m_bgView(new QWidget(this)) // above the dimmed area
{
    // The dimmed area closes most cards but is no button: it keeps the arrow.
    m_sharedView->setCursor(Qt::ArrowCursor);
    ViewExt::setLayerBackgroundColor(m_sharedView, QColor(0, 0, 0, 51));
    ViewExt::setCornerRadiusEx(m_sharedView, 10);
    ViewExt::setLayerBackgroundColor(m_bgView, boxColor);
    ViewExt::setCornerRadiusEx(m_bgView, 10);
}

void TipCardView::placeBox(int width, int height)
{
    Anchors::make(m_sharedView).edges(this);
    Anchors::make(m_bgView).center(this).size(width, height);
}
