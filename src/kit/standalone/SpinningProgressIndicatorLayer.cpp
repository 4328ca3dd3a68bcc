/*
 * Paints a progress value as a ring with a pie inside it, and steps a fin position when there are
 * fins. The setters store a value and ask for a repaint; paintEvent() then clears the widget and
 * hands its bounds to drawDeterminate(). The fields are public, so code that writes one directly,
 * foreColor included, must call update() itself.
 */
#include "kit/standalone/SpinningProgressIndicatorLayer.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

SpinningProgressIndicatorLayer::SpinningProgressIndicatorLayer(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

SpinningProgressIndicatorLayer::~SpinningProgressIndicatorLayer()
{
    // Released: no colour, no running timer, no fins.
    foreColor.reset();
    isRunning = false;
    if (m_animationTimer)
        m_animationTimer->stop();
    // The list holds plain pointers, so a fin deleted elsewhere must be taken off it first.
    qDeleteAll(finLayers);
    finLayers.clear();
}

void SpinningProgressIndicatorLayer::setDeterminate(bool determinate)
{
    _isDeterminate = determinate;
    update();
}

void SpinningProgressIndicatorLayer::setDoubleValue(double value)
{
    _doubleValue = value;
    update();
}

void SpinningProgressIndicatorLayer::setMaxValue(double value)
{
    maxValue = value;
    update();
}

void SpinningProgressIndicatorLayer::advancePosition()
{
    // Also keeps the modulo below from dividing by zero. With 12 fins, position 11 wraps to 0.
    if (numFins <= 0 || finLayers.isEmpty())
        return;
    fposition = (fposition + 1) % numFins;
    update();
}

void SpinningProgressIndicatorLayer::drawDeterminate(QPainter& painter, const QRectF& bounds) const
{
    // The drawing needs its colour and a maximum above 0.
    if (!_isDeterminate || !foreColor || !(maxValue > 0))
        return;
    const qreal s = std::min(bounds.width(), bounds.height());
    const QPointF c = bounds.center();
    // For a side of 100 the line is 2 wide and the ring's radius 98 / 2.1, about 46.7, so the
    // stroke stays inside the bounds.
    const qreal lw = 0.01 * s + 1;
    const qreal r = (s - lw) / 2.1;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(*foreColor, lw));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(c, r, r);
    if (_doubleValue > 0) {
        const qreal r2 = r - 2 * lw;
        // Capped at a full turn. A value of 25 with a maximum of 100 gives 0.25, a span of -90
        // degrees, ending at three o'clock.
        const double fraction = std::min(1.0, _doubleValue / maxValue);
        // From the top (90 degrees), clockwise: a negative span in Qt's
        // counter-clockwise angles.
        QPainterPath pie(c);
        pie.lineTo(c.x(), c.y() - r2);
        pie.arcTo(QRectF(c.x() - r2, c.y() - r2, 2 * r2, 2 * r2), 90, -360.0 * fraction);
        pie.closeSubpath();
        pie.setFillRule(Qt::WindingFill);
        painter.setPen(Qt::NoPen);
        painter.setBrush(*foreColor);
        painter.drawPath(pie);
    }
    painter.restore();
}

void SpinningProgressIndicatorLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(rect(), Qt::transparent);
    // Back to normal blending; in Clear mode the ring and pie would erase pixels instead of
    // painting them.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    drawDeterminate(painter, QRectF(rect()));
}
