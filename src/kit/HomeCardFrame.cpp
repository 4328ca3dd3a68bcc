#include "kit/HomeCardFrame.h"

#include "kit/HomeLayerView.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

HomeCardFrame::HomeCardFrame(const QString& title, const QString& backgroundImage, QWidget* parent)
    : OverlayView(parent)
    , m_sharedView(new HomeLayerView(this))
    , m_bgView(new HomeLayerView(this))
    , m_bgImg(new ImageView(backgroundImage, m_bgView))
    , m_closeImg(new ImageView(QStringLiteral("close"), m_bgView))
    , m_tip1Lab(Style::label(title, 15, color333333(), m_bgView, Qt::AlignCenter))
{
    m_sharedView->setCursor(Qt::ArrowCursor);
    m_sharedView->setLayerColor(backdropColor());
    m_sharedView->setCornerRadius(10);
    m_bgView->setLayerColor(Qt::white);
    m_bgView->setCornerRadius(10);
    m_tip1Lab->setWordWrap(true);

    Anchors::make(m_sharedView).edges(this);
    Anchors::make(m_bgView).center(this).size(397, 255);
    Anchors::make(m_bgImg).center(m_bgView).size(397, 255);
    Anchors::make(m_closeImg).size(20, 20).right(m_bgView, -10).top(m_bgView, 20);
    Anchors::make(m_tip1Lab).left(m_bgView, 20).top(m_bgView, 20);
}
