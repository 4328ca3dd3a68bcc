#include "kit/ViewLayer.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

static const char* const kLayerName = "px_view_layer";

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
    return view->findChild<ViewLayer*>(QString::fromLatin1(kLayerName), Qt::FindDirectChildrenOnly);
}

ViewLayer* ViewLayer::ensure(QWidget* view)
{
    if (!view)
        return nullptr;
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
    return false;
}

void ViewLayer::paint()
{
    const bool fill = m_background.isValid() && m_background.alpha() > 0;
    const bool border = m_borderWidth > 0 && m_borderColor && m_borderColor->alpha() > 0;
    if (!fill && !border)
        return;
    QPainter painter(m_view);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(m_view->rect());
    if (fill) {
        QPainterPath path;
        path.addRoundedRect(bounds, m_radius, m_radius);
        painter.fillPath(path, m_background);
    }
    if (border) {
        const qreal half = m_borderWidth / 2;
        QPen pen(*m_borderColor, m_borderWidth);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const qreal radius = std::max<qreal>(0, m_radius - half);
        painter.drawRoundedRect(bounds.adjusted(half, half, -half, -half), radius, radius);
    }
}
