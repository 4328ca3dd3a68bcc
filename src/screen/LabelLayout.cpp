#include "screen/LabelLayout.h"

#include "screen/LabelText.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace {

qint64 area(const QRect& rect)
{
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

}

// A label's form and place, and how it compares: the less it covers of the
// others, the earlier its form (larger text, fewer lines) and the nearer it
// lies to its line's middle, the better.
struct LabelLayout::Choice {
    bool valid = false;
    QRect rect;
    QFont font;
    qint64 covered = 0;
    int rank = 0;
    int distance = 0;

    bool isBetterThan(const Choice& other) const
    {
        return !other.valid || std::tie(covered, rank, distance) < std::tie(other.covered, other.rank, other.distance);
    }
};

LabelLayout::LabelLayout(const QSize& picture, const QFont& font)
    : m_picture(picture)
    , m_font(font)
{
}

QFont LabelLayout::fontOf(int pixelSize) const
{
    QFont font = m_font;
    font.setPixelSize(pixelSize);
    return font;
}

QList<LabelLayout::Placed> LabelLayout::place(const QList<Line>& lines) const
{
    const QRect picture(QPoint(0, 0), m_picture);
    // What each line holds so far: its own rectangle until its label is
    // placed, then its label's.
    QList<QRect> taken;
    for (const Line& line : lines)
        taken.append(line.rect & picture);
    QList<Placed> placed;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        Line line = lines[i];
        line.rect = taken[i];
        QList<QRect> others = taken;
        others.removeAt(i);
        placed.append(placeOne(line, others));
        taken[i] = placed.last().rect;
    }
    return placed;
}

LabelLayout::Placed LabelLayout::placeOne(const Line& line, const QList<QRect>& others) const
{
    const QRect& own = line.rect;
    if (line.untranslated)
        return Placed { own, QFont(), QString(), true };
    Choice best;
    int rank = 0;
    for (int pixelSize = kPixelSize; pixelSize >= kSmallestPixelSize; --pixelSize) {
        const QFont font = fontOf(pixelSize);
        const LabelText text(line.text, font);
        int previous = -1;
        for (int lines = 1; lines <= kMostLines; ++lines) {
            const int content = text.widthFor(lines);
            // More lines make it no narrower (a character takes a line).
            if (content == previous)
                break;
            previous = content;
            const int width = qMax(content + 2 * kPadding, own.width());
            const int height = qMax(text.sizeAt(width - 2 * kPadding).height(), own.height());
            // More lines only make it taller.
            if (height > m_picture.height())
                break;
            if (width <= m_picture.width())
                tryPlaces(own, QSize(width, height), others, rank++, font, best);
            if (best.valid && best.covered == 0)
                return Placed { best.rect, best.font, line.text, false };
            // The line's own width holds it: more lines change nothing.
            if (width == own.width())
                break;
        }
    }
    if (best.valid)
        return Placed { best.rect, best.font, line.text, false };

    // The picture cannot hold the text even at the smallest size: across its
    // whole width, as much of it as its height takes.
    const QFont font = fontOf(kSmallestPixelSize);
    const int width = m_picture.width();
    const int height = qMin(
        m_picture.height(), qMax(LabelText(line.text, font).sizeAt(width - 2 * kPadding).height(), own.height()));
    const int y = qBound(0, own.y() - (height - own.height()) / 2, m_picture.height() - height);
    return Placed { QRect(0, y, width, height), font, line.text, false };
}

void LabelLayout::tryPlaces(
    const QRect& own, const QSize& size, const QList<QRect>& others, int rank, const QFont& font, Choice& best) const
{
    // Over its whole line and inside the picture.
    const int xLow = qMax(0, own.x() + own.width() - size.width());
    const int xHigh = qMin(m_picture.width() - size.width(), own.x());
    const int yLow = qMax(0, own.y() + own.height() - size.height());
    const int yHigh = qMin(m_picture.height() - size.height(), own.y());
    if (xLow > xHigh || yLow > yHigh)
        return;
    // Its middle on the line's middle, as near as it can be.
    const int x0 = qBound(xLow, own.x() - (size.width() - own.width()) / 2, xHigh);
    const int y0 = qBound(yLow, own.y() - (size.height() - own.height()) / 2, yHigh);

    // Else just beside one of the others it could reach.
    const QRect reach(xLow, yLow, xHigh - xLow + size.width(), yHigh - yLow + size.height());
    QList<QRect> near;
    QList<int> xs { x0 };
    QList<int> ys { y0 };
    for (const QRect& other : others) {
        if (!other.intersects(reach))
            continue;
        near.append(other);
        xs << qBound(xLow, other.x() + other.width(), xHigh) << qBound(xLow, other.x() - size.width(), xHigh);
        ys << qBound(yLow, other.y() + other.height(), yHigh) << qBound(yLow, other.y() - size.height(), yHigh);
    }
    const auto unique = [](QList<int>& values) {
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
    };
    unique(xs);
    unique(ys);
    for (const int x : std::as_const(xs))
        for (const int y : std::as_const(ys)) {
            Choice choice;
            choice.valid = true;
            choice.rect = QRect(QPoint(x, y), size);
            choice.font = font;
            choice.rank = rank;
            choice.distance = std::abs(x - x0) + std::abs(y - y0);
            // Only what it covers beyond what its line covers already.
            for (const QRect& other : std::as_const(near))
                choice.covered += area(choice.rect & other) - area(own & other);
            if (choice.isBetterThan(best))
                best = choice;
        }
}
