/*
 * Paints a fill and a border under a widget's own content without subclassing it. The layer is a
 * named child object that filters the widget's events and paints when a paint event arrives,
 * before the widget handles it. Setters store a value and ask the widget to repaint.
 */
#include "kit/ViewLayer.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

static const char* const kLayerName = "px_view_layer";

// As a child of the view, the layer is deleted with it; the object name is what of() finds it by.
ViewLayer::ViewLayer(QWidget* view)
    : QObject(view)
    , m_view(view)
{
    setObjectName(QString::fromLatin1(kLayerName));
    view->installEventFilter(this);
}

ViewLayer* ViewLayer::of(const QWidget* view)
{
    if (!view)
        return nullptr;
    // Only direct children are searched, so the layer of a nested widget is not taken for this
    // one's.
    return view->findChild<ViewLayer*>(QString::fromLatin1(kLayerName), Qt::FindDirectChildrenOnly);
}

ViewLayer* ViewLayer::ensure(QWidget* view)
{
    if (!view)
        return nullptr;
    // Keeps one layer per widget; a second would paint over the first.
    if (ViewLayer* layer = of(view))
        return layer;
    return new ViewLayer(view);
}

void ViewLayer::setBackgroundColor(const QColor& color)
{
    m_background = color;
    if (m_view)
        m_view->update();
}

void ViewLayer::setCornerRadius(qreal radius)
{
    m_radius = radius;
    if (m_view)
        m_view->update();
}

void ViewLayer::setBorderWidth(qreal width)
{
    m_borderWidth = width;
    if (m_view)
        m_view->update();
}

void ViewLayer::setBorderColor(std::optional<QColor> color)
{
    m_borderColor = color;
    if (m_view)
        m_view->update();
}

bool ViewLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::Paint)
        paint();
    // The event goes on to the widget, which draws its content over the layer.
    return false;
}

bool ViewLayer::isVisible(const QColor& background, qreal borderWidth, std::optional<QColor> borderColor)
{
    const bool fill = background.isValid() && background.alpha() > 0;
    const bool border = borderWidth > 0 && borderColor && borderColor->alpha() > 0;
    return fill || border;
}

void ViewLayer::paint(QPainter& painter, const QRectF& bounds, const QColor& background, qreal radius,
    qreal borderWidth, std::optional<QColor> borderColor)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (background.isValid() && background.alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(bounds, radius, radius);
        painter.fillPath(path, background);
    }
    if (borderWidth > 0 && borderColor && borderColor->alpha() > 0) {
        // A pen is centred on its path, so the path moves in by half the width. A border of 2 with
        // radius 10 is drawn 1 inside with radius 9, and its outer edge meets the fill's.
        const qreal half = borderWidth / 2;
        QPen pen(*borderColor, borderWidth);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const qreal inner = std::max<qreal>(0, radius - half);
        painter.drawRoundedRect(bounds.adjusted(half, half, -half, -half), inner, inner);
    }
}

void ViewLayer::paint()
{
    if (!isVisible(m_background, m_borderWidth, m_borderColor))
        return;
    // The painter ends on return, before the widget opens its own.
    QPainter painter(m_view);
    paint(painter, QRectF(m_view->rect()), m_background, m_radius, m_borderWidth, m_borderColor);
}
