/*
 * Keeps a background, a border and a corner radius and has ViewLayer paint them over the widget's
 * whole rectangle. The setters schedule a repaint, and paintEvent() creates no painter when
 * ViewLayer reports nothing visible.
 */
#include "kit/PaintedLayerView.h"

#include "kit/ViewLayer.h"

#include <QMouseEvent>
#include <QPainter>

PaintedLayerView::PaintedLayerView(QWidget* parent)
    : QWidget(parent)
{
}

void PaintedLayerView::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void PaintedLayerView::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void PaintedLayerView::setBorder(const QColor& color, qreal width)
{
    m_border = color;
    m_borderWidth = width;
    update();
}

void PaintedLayerView::paintEvent(QPaintEvent*)
{
    if (!ViewLayer::isVisible(m_background, m_borderWidth, m_border))
        return;
    QPainter painter(this);
    ViewLayer::paint(painter, QRectF(rect()), m_background, m_radius, m_borderWidth, m_border);
}

void PaintedLayerView::mousePressEvent(QMouseEvent* event)
{
    // An accepted press is not passed on to the parent widget.
    event->accept();
}

void PaintedLayerView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
