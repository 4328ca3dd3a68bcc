#include "home/HomeLayerView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

HomeLayerView::HomeLayerView(QWidget* parent)
    : QWidget(parent)
{
}

void HomeLayerView::setLayerColor(const QColor& color)
{
    m_color = color;
    update();
}

void HomeLayerView::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void HomeLayerView::setBorder(const QColor& color, qreal width)
{
    m_borderColor = color;
    m_borderWidth = width;
    update();
}

void HomeLayerView::paintEvent(QPaintEvent*)
{
    if (m_color.alpha() == 0 && m_borderWidth <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(path, m_color);
    if (m_borderWidth > 0 && m_borderColor.isValid()) {
        painter.setPen(QPen(m_borderColor, m_borderWidth));
        const qreal half = m_borderWidth / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), m_radius, m_radius);
    }
}

void HomeLayerView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void HomeLayerView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
