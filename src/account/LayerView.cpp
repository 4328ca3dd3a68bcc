#include "account/LayerView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

LayerView::LayerView(QWidget* parent)
    : QWidget(parent)
{
}

void LayerView::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void LayerView::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void LayerView::setBorder(const QColor& color, qreal width)
{
    m_border = color;
    m_borderWidth = width;
    update();
}

void LayerView::paintEvent(QPaintEvent*)
{
    if (m_background.alpha() == 0 && (m_borderWidth <= 0 || m_border.alpha() == 0))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = m_borderWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(box, m_radius, m_radius);
    painter.fillPath(path, m_background);
    if (m_borderWidth > 0 && m_border.alpha() > 0) {
        painter.setPen(QPen(m_border, m_borderWidth));
        painter.drawPath(path);
    }
}

void LayerView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void LayerView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
