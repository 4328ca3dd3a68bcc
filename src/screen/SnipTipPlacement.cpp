#include "screen/SnipTipPlacement.h"

#include <algorithm>
#include <functional>

namespace {
// Taller than any text the line says.
constexpr int kTall = 100000;
// How far apart the places inside a selection are tried.
constexpr int kStep = 4;
// Room kept around a line of the picture (its box hugs the glyphs; a
// letter's top or tail may reach a little past it).
constexpr int kLineClearance = 4;
// How the text is measured: wrapped as the label wraps it, from a whole
// pixel (centring would round its sides out by a pixel).
constexpr int kMeasureFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// The start of a span `length` long as near `start` as the span [low, high]
// lets it be (low wins where the span is too short).
int within(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high + 1 - length));
}
}

struct SnipTipPlacement::Candidate {
    // The width the room gives the text's frame.
    int width;
    // Where a frame of a size goes in that room.
    std::function<QRect(const QSize&)> place;
};

SnipTipPlacement::SnipTipPlacement(const QString& text, const QFont& font)
    : m_text(text)
    , m_metrics(font)
{
}

QSize SnipTipPlacement::sizeFor(int width) const
{
    const QMargins pad = padding();
    const int across = pad.left() + pad.right();
    // Two pixels to spare, so the label lays the text out as measured.
    const int textWidth = std::max(1, std::min(width, kMaxWidth) - across - 2);
    const QRect text = m_metrics.boundingRect(QRect(0, 0, textWidth, kTall), kMeasureFlags, m_text);
    return QSize(
        std::max(kMinWidth, text.width() + across + 2), std::max(kMinHeight, text.height() + pad.top() + pad.bottom()));
}

bool SnipTipPlacement::showsWhole(const QSize& frame) const
{
    const QMargins pad = padding();
    const QRect contents(0, 0, frame.width() - pad.left() - pad.right(), frame.height() - pad.top() - pad.bottom());
    if (contents.isEmpty())
        return m_text.isEmpty();
    const QRect text = m_metrics.boundingRect(contents, kMeasureFlags, m_text);
    return text.width() <= contents.width() && text.height() <= contents.height();
}

QRect SnipTipPlacement::frame(
    const QRect& panel, const QRect& selection, const QRect& bar, const QList<QRect>& lines) const
{
    const QRect room = panel.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    QRect placed = outside(room, selection, bar);
    if (placed.isNull())
        placed = inside(room, selection, bar, lines);
    if (!placed.isNull())
        return placed;
    // A panel too small for any room: the text wrapped to the panel, at its
    // bottom right.
    const QSize size = sizeFor(room.width()).boundedTo(panel.size());
    return QRect(QPoint(within(room.right() + 1 - size.width(), size.width(), panel.left(), panel.right()),
                     within(room.bottom() + 1 - size.height(), size.height(), panel.top(), panel.bottom())),
        size);
}

QRect SnipTipPlacement::outside(const QRect& room, const QRect& selection, const QRect& bar) const
{
    const bool barOutside = !bar.isEmpty() && !bar.intersects(selection);
    const bool barBelow = barOutside && bar.top() > selection.bottom();
    const bool barAbove = barOutside && bar.bottom() < selection.top();
    QList<Candidate> candidates;
    if (barBelow || barAbove) {
        // In the bar's band, centred on it; a taller frame reaches away from
        // the selection.
        const auto besideY = [bar, barBelow](const QSize& size) {
            if (size.height() <= bar.height())
                return bar.top() + (bar.height() - size.height()) / 2;
            return barBelow ? bar.top() : bar.bottom() + 1 - size.height();
        };
        candidates.append({ bar.left() - kGap - room.left(), [bar, besideY](const QSize& size) {
                               return QRect(QPoint(bar.left() - kGap - size.width(), besideY(size)), size);
                           } });
        candidates.append({ room.right() - bar.right() - kGap,
            [bar, besideY](const QSize& size) { return QRect(QPoint(bar.right() + 1 + kGap, besideY(size)), size); } });
        // Beyond the bar, right-aligned with it.
        candidates.append({ room.width(), [bar, barBelow, room](const QSize& size) {
                               const int x
                                   = within(bar.right() + 1 - size.width(), size.width(), room.left(), room.right());
                               const int y = barBelow ? bar.bottom() + 1 + kGap : bar.top() - kGap - size.height();
                               return QRect(QPoint(x, y), size);
                           } });
    }
    // Above and below the selection, right-aligned with it.
    const auto rowX = [selection, room](const QSize& size) {
        return within(selection.right() + 1 - size.width(), size.width(), room.left(), room.right());
    };
    const Candidate below { room.width(), [selection, rowX](const QSize& size) {
                               return QRect(QPoint(rowX(size), selection.bottom() + 1 + kGap), size);
                           } };
    const Candidate above { room.width(), [selection, rowX](const QSize& size) {
                               return QRect(QPoint(rowX(size), selection.top() - kGap - size.height()), size);
                           } };
    if (!barBelow)
        candidates.append(below);
    if (!barAbove)
        candidates.append(above);
    // Left and right of the selection, level with its bottom, or above its
    // bar where the bar lies inside it (and may reach out at a side).
    const int columnBottom
        = !bar.isEmpty() && !barOutside ? std::min(selection.bottom() + 1, bar.top() - kGap) : selection.bottom() + 1;
    const auto columnY = [columnBottom, room](const QSize& size) {
        return within(columnBottom - size.height(), size.height(), room.top(), room.bottom());
    };
    candidates.append({ selection.left() - kGap - room.left(), [selection, columnY](const QSize& size) {
                           return QRect(QPoint(selection.left() - kGap - size.width(), columnY(size)), size);
                       } });
    candidates.append({ room.right() - selection.right() - kGap, [selection, columnY](const QSize& size) {
                           return QRect(QPoint(selection.right() + 1 + kGap, columnY(size)), size);
                       } });

    const int besideHeight
        = std::max(kMinHeight, kMaxLinesBeside * m_metrics.lineSpacing() + padding().top() + padding().bottom());
    QRect fewestLines;
    for (const Candidate& candidate : std::as_const(candidates)) {
        if (candidate.width < kMinWidth)
            continue;
        const QSize size = sizeFor(candidate.width);
        // Text that cannot be broken narrower than the room.
        if (size.width() > candidate.width)
            continue;
        const QRect frame = candidate.place(size);
        if (!room.contains(frame) || frame.intersects(selection) || (!bar.isEmpty() && frame.intersects(bar)))
            continue;
        if (frame.height() <= besideHeight)
            return frame;
        if (fewestLines.isNull() || frame.height() < fewestLines.height())
            fewestLines = frame;
    }
    return fewestLines;
}

QRect SnipTipPlacement::inside(
    const QRect& room, const QRect& selection, const QRect& bar, const QList<QRect>& lines) const
{
    const QRect area = selection.intersected(room);
    if (area.isEmpty())
        return QRect();
    const QSize size = sizeFor(area.width() - 2 * kGap);
    if (size.width() > area.width() || size.height() > area.height())
        return QRect();
    const bool barInside = !bar.isEmpty() && bar.intersects(area);
    // Beside the bar first; then, row by row away from the bar's edge of the
    // selection (its bottom when there is no bar), right-aligned with the
    // bar or the selection, then left-aligned with the selection.
    QList<QRect> places;
    if (barInside) {
        const int y = size.height() <= bar.height() ? bar.top() + (bar.height() - size.height()) / 2
                                                    : bar.bottom() + 1 - size.height();
        places.append(QRect(QPoint(bar.left() - kGap - size.width(), y), size));
    }
    const bool fromBottom = !barInside || bar.center().y() >= area.center().y();
    const int right = (barInside ? bar.right() : area.right() - kGap) + 1 - size.width();
    const int xs[] = { within(right, size.width(), area.left(), area.right()),
        within(area.left() + kGap, size.width(), area.left(), area.right()) };
    for (int x : xs) {
        if (fromBottom) {
            const int start = (barInside ? bar.top() : area.bottom() + 1) - kGap - size.height();
            for (int y = start; y >= area.top(); y -= kStep)
                places.append(QRect(QPoint(x, y), size));
        } else {
            for (int y = bar.bottom() + 1 + kGap; y + size.height() <= area.bottom() + 1; y += kStep)
                places.append(QRect(QPoint(x, y), size));
        }
    }
    const auto fits = [&](const QRect& place) { return area.contains(place) && !(barInside && place.intersects(bar)); };
    const auto coversALine = [&lines](const QRect& place) {
        const QRect kept = place.adjusted(-kLineClearance, -kLineClearance, kLineClearance, kLineClearance);
        return std::any_of(lines.cbegin(), lines.cend(), [&kept](const QRect& line) { return line.intersects(kept); });
    };
    for (const QRect& place : std::as_const(places))
        if (fits(place) && !coversALine(place))
            return place;
    for (const QRect& place : std::as_const(places))
        if (fits(place))
            return place;
    return QRect();
}
