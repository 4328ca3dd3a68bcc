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
    QRect textRect;
    QFont font;
    // Of the others beyond what the line covers already, and of the text's
    // box where the picture is drawn over.
    qint64 covered = 0;
    int rank = 0;
    int distance = 0;

    bool isBetterThan(const Choice& other) const
    {
        return !other.valid || std::tie(covered, rank, distance) < std::tie(other.covered, other.rank, other.distance);
    }
};

LabelLayout::LabelLayout(const QSize& picture, const QFont& font, const QList<QRect>& hidden)
    : m_picture(picture)
    , m_font(font)
    , m_hidden(hidden)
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
        return Placed { own, own, QFont(), QString(), true };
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
            // Wrapped at the line's width where that is wider; the box
            // around the lines it takes there breaks them the same way.
            const QSize laid = text.sizeAt(qMax(content, own.width() - 2 * kPadding));
            const QSize box(laid.width() + 2 * kPadding, laid.height());
            // More lines only make it taller.
            if (box.height() > m_picture.height())
                break;
            tryPlaces(own, box, others, rank++, font, best);
            if (best.valid && best.covered == 0)
                return Placed { best.rect, best.textRect, best.font, line.text, false };
            // The line's own width holds it: more lines change nothing.
            if (content + 2 * kPadding <= own.width())
                break;
        }
    }
    if (best.valid)
        return Placed { best.rect, best.textRect, best.font, line.text, false };

    // The picture cannot hold the text even at the smallest size: across its
    // whole width, as much of it as its height takes.
    const QFont font = fontOf(kSmallestPixelSize);
    const int width = m_picture.width();
    const int height = qMin(
        m_picture.height(), qMax(LabelText(line.text, font).sizeAt(width - 2 * kPadding).height(), own.height()));
    const int y = qBound(0, own.y() - (height - own.height()) / 2, m_picture.height() - height);
    const QRect whole(0, y, width, height);
    return Placed { whole, whole, font, line.text, false };
}

void LabelLayout::tryPlaces(
    const QRect& own, const QSize& size, const QList<QRect>& others, int rank, const QFont& font, Choice& best) const
{
    if (size.width() > m_picture.width() || size.height() > m_picture.height())
        return;
    const int xMost = m_picture.width() - size.width();
    const int yMost = m_picture.height() - size.height();
    // Over its line (over all of it, or inside it when it is the smaller),
    // inside the picture, as near as it can be to the line's middle and, on
    // a line taller than the text, to its top.
    const int xSlack = own.width() - size.width();
    const int ySlack = own.height() - size.height();
    const int xLow = qBound(0, own.x() + qMin(0, xSlack), xMost);
    const int xHigh = qBound(0, own.x() + qMax(0, xSlack), xMost);
    const int yLow = qBound(0, own.y() + qMin(0, ySlack), yMost);
    const int yHigh = qBound(0, own.y() + qMax(0, ySlack), yMost);
    const int x0 = qBound(xLow, own.x() + xSlack / 2, xHigh);
    const int y0 = qBound(yLow, own.y() + qMin(0, ySlack / 2), yHigh);

    // Else just beside one of the others it could reach over its line, or
    // just clear of a part drawn over (off its line, if need be).
    QList<int> xs { x0 };
    QList<int> ys { y0 };
    const QRect reach(xLow, yLow, xHigh - xLow + size.width(), yHigh - yLow + size.height());
    for (const QRect& other : others) {
        if (!other.intersects(reach))
            continue;
        xs << qBound(xLow, other.x() + other.width(), xHigh) << qBound(xLow, other.x() - size.width(), xHigh);
        ys << qBound(yLow, other.y() + other.height(), yHigh) << qBound(yLow, other.y() - size.height(), yHigh);
    }
    for (const QRect& hidden : m_hidden) {
        xs << qBound(0, hidden.x() + hidden.width(), xMost) << qBound(0, hidden.x() - size.width(), xMost);
        ys << qBound(0, hidden.y() + hidden.height(), yMost) << qBound(0, hidden.y() - size.height(), yMost);
    }
    const auto unique = [](QList<int>& values) {
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
    };
    unique(xs);
    unique(ys);
    // The others any of these labels could cover.
    const QRect span
        = QRect(QPoint(xs.first(), ys.first()), QSize(xs.last() - xs.first(), ys.last() - ys.first()) + size)
              .united(own);
    QList<QRect> near;
    for (const QRect& other : others) {
        if (other.intersects(span))
            near.append(other);
    }

    for (const int x : std::as_const(xs))
        for (const int y : std::as_const(ys)) {
            Choice choice;
            choice.valid = true;
            choice.textRect = QRect(QPoint(x, y), size);
            // The label takes in its line wherever its text lies.
            choice.rect = choice.textRect.united(own);
            choice.font = font;
            choice.rank = rank;
            choice.distance = std::abs(x - x0) + std::abs(y - y0);
            // Only what it covers beyond what its line covers already.
            for (const QRect& other : std::as_const(near))
                choice.covered += area(choice.rect & other) - area(own & other);
            for (const QRect& hidden : m_hidden)
                choice.covered += area(choice.textRect & hidden);
            if (choice.isBetterThan(best))
                best = choice;
        }
}
