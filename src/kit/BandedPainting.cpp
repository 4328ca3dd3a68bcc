/*
 * Splits an area into horizontal bands and runs the caller's whole drawing once for each, clipped
 * to that band.
 */
#include "kit/BandedPainting.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>
#include <algorithm>

namespace BandedPainting {

void inBands(QPainter& painter, const QRect& area, int deviceRows, const std::function<void()>& draw)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // With a ratio of 2, 16 device rows become 8 logical rows. The minimum of 1 keeps the loop
    // moving forward.
    const int rows = std::max(1, int(deviceRows / std::max<qreal>(ratio, 1)));
    const QTransform world = painter.worldTransform();
    for (int y = area.top(); y <= area.bottom(); y += rows) {
        painter.setWorldTransform(QTransform());
        // The clip is set under the identity transform because the area is given without the world
        // transform. The last band is cut short: 20 rows in bands of 8 give 8, 8 and 4.
        painter.setClipRect(QRect(area.left(), y, area.width(), std::min(rows, area.bottom() + 1 - y)));
        painter.setWorldTransform(world);
        draw();
    }
}

}
