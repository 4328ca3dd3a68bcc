/*
 * Lays a dimmed backdrop under whatever a derived card adds, and gives those cards helpers for
 * labels, close icons and click-to-close views. Clicks on the backdrop and on views passed to
 * closesOnClick all end in didTap1, so closing has one path.
 */
#include "invite/InviteCardView.h"

#include "kit/ClickRecognizer.h"
#include "kit/PaintedLayerView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

// The backdrop is created here, before any child of a derived card, so later children stack above
// it.
InviteCardView::InviteCardView(QWidget* parent)
    : OverlayView(parent)
    , m_sharedView(new PaintedLayerView(this))
{
    m_sharedView->setCursor(Qt::ArrowCursor);
    m_sharedView->setBackgroundColor(backdropColor());
    m_sharedView->setCornerRadius(10);
    Anchors::make(m_sharedView).edges(this);
    closesOnClick(m_sharedView);
}

void InviteCardView::didTap1()
{
    removeFromSuperview();
}

QLabel* InviteCardView::label(
    const QString& text, const QFont& font, const QColor& color, QWidget* parent, Qt::Alignment alignment)
{
    // Only the horizontal part of the caller's alignment survives; a top or bottom flag is
    // dropped.
    QLabel* l = Style::label(text, font, color, parent, (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    return l;
}

void InviteCardView::putOnDisc(QWidget* closeIcon)
{
    ViewExt::setLayerBackgroundColor(closeIcon, QColor(255, 255, 255, 235));
    ViewExt::setCornerRadiusEx(closeIcon, 10);
}

void InviteCardView::closesOnClick(QWidget* view)
{
    ClickRecognizer::attach(view, [this](ClickRecognizer&) { didTap1(); });
}
