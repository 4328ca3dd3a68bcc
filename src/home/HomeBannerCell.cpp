/*
 * Clips the painter to a rounded path before drawing the picture or the grey fill, then restores
 * it so the next cell starts unclipped.
 */
#include "home/HomeBannerCell.h"

#include "kit/Palette.h"

#include <QPainter>
#include <QPainterPath>

void HomeBannerCell::draw(QPainter& painter, const QRectF& frame) const
{
    QPainterPath path;
    path.addRoundedRect(frame, cornerRadius, cornerRadius);
    painter.save();
    painter.setClipPath(path);
    if (m_bannerImg.isNull())
        painter.fillRect(frame, colorEEEEEE());
    else
        painter.drawPixmap(frame.toRect(), m_bannerImg);
    painter.restore();
}
