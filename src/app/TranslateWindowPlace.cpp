#include "app/TranslateWindowPlace.h"

#include <algorithm>

namespace TranslateWindowPlace {

namespace {

    // The rectangle moved (not resized) as little as needed to lie inside the
    // area; one larger than the area keeps its top-left corner in it.
    QRect inside(QRect r, const QRect& area)
    {
        if (area.isEmpty())
            return r;
        r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() - r.width() + 1)));
        r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() - r.height() + 1)));
        return r;
    }

    bool covers(const QRect& window, const QList<QRect>& grown)
    {
        return std::any_of(grown.begin(), grown.end(), [&window](const QRect& r) { return window.intersects(r); });
    }

}

QRect clearOf(const QRect& place, const QList<QRect>& controls, const QRect& area, int gap, int titleBar)
{
    // Each control grown by the gap, and downwards by the title bar too: a
    // window whose top edge lies below a control still has its title bar
    // above that edge.
    QList<QRect> grown;
    QRect all;
    for (const QRect& c : controls) {
        if (c.isEmpty())
            continue;
        grown.append(c.adjusted(-gap, -gap, gap, gap + titleBar));
        all = all.united(grown.last());
    }
    const QRect first = inside(place, area);
    if (grown.isEmpty() || !covers(first, grown))
        return first;
    const QList<QRect> candidates = {
        QRect(QPoint(all.right() + 1, place.top()), place.size()),
        QRect(QPoint(all.left() - place.width(), place.top()), place.size()),
        QRect(QPoint(place.left(), all.bottom() + 1), place.size()),
        QRect(QPoint(place.left(), all.top() - place.height()), place.size()),
    };
    for (const QRect& candidate : candidates) {
        const QRect moved = inside(candidate, area);
        if (!covers(moved, grown))
            return moved;
    }
    return first;
}

}
