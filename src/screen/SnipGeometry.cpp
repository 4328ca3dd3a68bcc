/*
 * Holds the coordinate arithmetic of region snipping: conversion between Qt's y-down and the y-up
 * global coordinates, the selection and its handles, bar placement, and the stored region. Only
 * the global conversions depend on the primary screen's rectangle; the rest works on its arguments
 * alone. Empty results are zero rectangles at the origin, so callers should test for emptiness
 * rather than position.
 */
#include "screen/SnipGeometry.h"

#include <cmath>

SnipGeometry::SnipGeometry(const QRectF& primary)
    : m_primary(primary)
{
}

// With a 1920 x 1080 primary screen at the origin, Qt's (100, 200) becomes (100, 880).
QPointF SnipGeometry::toGlobal(const QPointF& p) const
{
    return QPointF(p.x() - m_primary.x(), m_primary.y() + m_primary.height() - p.y());
}

// A rectangle's origin moves from its top to its bottom edge, so the height is subtracted too: y
// 200 with height 50 becomes 830 on a 1080-high screen.
QRectF SnipGeometry::toGlobal(const QRectF& r) const
{
    return QRectF(
        r.x() - m_primary.x(), m_primary.y() + m_primary.height() - r.y() - r.height(), r.width(), r.height());
}

// Undoes the rectangle form of toGlobal: 830 with height 50 gives 200 again.
QRectF SnipGeometry::toQt(const QRectF& r) const
{
    return QRectF(
        r.x() + m_primary.x(), m_primary.y() + m_primary.height() - r.y() - r.height(), r.width(), r.height());
}

QRectF SnipGeometry::flipRect(const QRectF& r, qreal height)
{
    return QRectF(r.x(), height - r.y() - r.height(), r.width(), r.height());
}

// The right and top edges are excluded, so a point on the border of two adjoining rectangles
// belongs to just one.
bool SnipGeometry::contains(const QRectF& r, const QPointF& p)
{
    return p.x() >= r.x() && p.x() < r.x() + r.width() && p.y() >= r.y() && p.y() < r.y() + r.height();
}

QRectF SnipGeometry::intersection(const QRectF& a, const QRectF& b)
{
    const qreal left = std::max(a.x(), b.x());
    const qreal bottom = std::max(a.y(), b.y());
    const qreal right = std::min(a.x() + a.width(), b.x() + b.width());
    const qreal top = std::min(a.y() + a.height(), b.y() + b.height());
    if (right <= left || top <= bottom)
        return QRectF(0, 0, 0, 0);
    return QRectF(left, bottom, right - left, top - bottom);
}

QRectF SnipGeometry::highlightRect(const QList<SnipWindowInfo>& windows, const QRectF& screen, const QPointF& pointer)
{
    QRectF result = screen;
    qreal minArea = screen.width() * screen.height();
    for (const SnipWindowInfo& window : windows) {
        if (!contains(window.bounds, pointer))
            continue;
        // The first layer 0 window under the pointer wins at once, even over a smaller window of
        // another layer met earlier; list order therefore matters. Without one, the smallest
        // containing window with less area than the screen is taken.
        if (window.layer == 0)
            return window.bounds;
        const qreal area = window.bounds.width() * window.bounds.height();
        if (area < minArea) {
            minArea = area;
            result = window.bounds;
        }
    }
    return result;
}

QPointF SnipGeometry::floorPoint(const QPointF& p)
{
    return QPointF(std::floor(p.x()), std::floor(p.y()));
}

QPointF SnipGeometry::ceilPoint(const QPointF& p)
{
    return QPointF(std::ceil(p.x()), std::ceil(p.y()));
}

QRectF SnipGeometry::selectionRect(const QPointF& start, const QPointF& end, const QRectF& panel)
{
    const qreal left = std::min(start.x(), end.x());
    const qreal bottom = std::min(start.y(), end.y());
    // The + 1 includes the pixel under the far point: dragging from 10 to 19 selects 10 pixels,
    // and a click without movement selects 1.
    const qreal right = std::max(start.x(), end.x()) + 1;
    const qreal top = std::max(start.y(), end.y()) + 1;
    return intersection(QRectF(left, bottom, right - left, top - bottom), panel);
}

QRectF SnipGeometry::toWindow(const QRectF& global, const QRectF& panel)
{
    return global.translated(-panel.x(), -panel.y());
}

QRectF SnipGeometry::windowToWidget(const QRectF& window, qreal panelHeight)
{
    return flipRect(window, panelHeight);
}

bool SnipGeometry::showsHandles(const QSizeF& size)
{
    return size.width() > 5 && size.height() > 5;
}

QList<QRectF> SnipGeometry::handleFrames(const QSizeF& size)
{
    const qreal s = 8;
    const qreal left = 0;
    const qreal midX = (size.width() - s) / 2;
    const qreal right = size.width() - s;
    const qreal top = 0;
    const qreal midY = (size.height() - s) / 2;
    const qreal bottom = size.height() - s;
    // The order is top row, middle left and right, then bottom row; SnipDrawView pairs its eight
    // handle widgets with it by index.
    return { QRectF(left, top, s, s), QRectF(midX, top, s, s), QRectF(right, top, s, s), QRectF(left, midY, s, s),
        QRectF(right, midY, s, s), QRectF(left, bottom, s, s), QRectF(midX, bottom, s, s),
        QRectF(right, bottom, s, s) };
}

// Prefers the space below the selection, then above, then inside at its lower edge. With a panel
// 800 high, a 40-high bar and a selection from y 20 to 780, below gives -20 and above would end at
// 820, so y stays 20.
QRectF SnipGeometry::barFrame(const QRectF& selection, const QSizeF& bar, const QSizeF& panel)
{
    const qreal w = bar.width();
    const qreal h = bar.height();
    const qreal below = selection.y() - h;
    const qreal above = selection.y() + selection.height();
    qreal y = selection.y();
    if (below >= 0)
        y = below;
    else if (above + h <= panel.height())
        y = above;
    // A panel lower than the bar keeps its bottom edge.
    y = std::max<qreal>(0, std::min(y, panel.height() - h));
    // Aligned with the selection's right edge, then kept in the panel: a right edge at 300 with a
    // 340-wide bar gives -40, which becomes 0.
    const qreal x = std::max<qreal>(0, std::min(selection.x() + selection.width() - w, panel.width() - w));
    return QRectF(x, y, w, h);
}

QRectF SnipGeometry::toolbarFrame(const QRectF& selection, const QSizeF& panel)
{
    return barFrame(selection, QSizeF(340, 40), panel);
}

QRectF SnipGeometry::cancelButtonFrame(const QRectF& selection, const QSizeF& panel)
{
    return barFrame(selection, QSizeF(100, 30), panel);
}

QRectF SnipGeometry::toolButtonFrame(int index, const QSizeF& toolbar)
{
    // Buttons are 90 wide with gaps of 15: indexes 0, 1 and 2 start at 10, 115 and 220.
    return QRectF(10 + 105 * index, toolbar.height() - 26, 90, 26);
}

QRect SnipGeometry::cropRect(const QRectF& b)
{
    // Each value is rounded up by itself: x 10.2 becomes 11 and width 20.5 becomes 21.
    return QRect(int(std::ceil(b.x())), int(std::ceil(b.y())), int(std::ceil(b.width())), int(std::ceil(b.height())));
}

SnipRegion SnipGeometry::savedRegion(const QRectF& selection, const QRectF& panel)
{
    // The index records just whether the panel starts right of x 0, and rememberedRect and
    // translatesOn read it in that sense.
    return SnipRegion { std::ceil(selection.x()), std::ceil(selection.y()), std::ceil(selection.width()),
        std::ceil(selection.height()), panel.x() > 0 ? 1 : 0 };
}

QRectF SnipGeometry::rememberedRect(const std::optional<SnipRegion>& region, const QRectF& screen)
{
    // With nothing stored, the default rectangle is returned for any screen.
    if (!region)
        return QRectF(100, 100, 400, 500);
    const QRectF own(region->x, region->y, region->w, region->h);
    if (region->index == 1)
        return screen.x() == 0 ? QRectF(0, 0, 0, 0) : own.translated(screen.x(), screen.y());
    return screen.x() == 0 ? own : QRectF(0, 0, 0, 0);
}

bool SnipGeometry::translatesOn(const std::optional<SnipRegion>& region, const QRectF& screen)
{
    // Follows the same screen rule as rememberedRect, but a missing region counts as index 0, so
    // just screens at x 0 qualify.
    if (region && region->index == 1)
        return screen.x() != 0;
    return screen.x() == 0;
}
