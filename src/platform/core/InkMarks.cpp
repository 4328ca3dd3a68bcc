#include "platform/core/InkMarks.h"

#include "platform/core/PaperMap.h"

#include <algorithm>
#include <array>

namespace {

// A line is at most this thick, and at least this many letters long (and
// never shorter than kShortestLine): the stem of a letter is no line.
constexpr int kThickestLine = 3;
constexpr int kLineInLetters = 3;
constexpr int kShortestLine = 24;
// The share of a line's length along which it is that thin (where text
// crosses or touches it, it is not).
constexpr double kThinShare = 0.8;
// A band of desktop too narrow to be a paper is at most this wide, and
// nearly all ink along its length.
constexpr int kWidestBand = 6;
constexpr double kBandInk = 0.95;

// Calls f with each pixel around (x, y), itself too, inside a picture w
// pixels wide and h high.
template <typename F> void forEachAround(int x, int y, int w, int h, F f)
{
    for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny)
        for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx)
            f(nx, ny);
}

bool isInk(uchar level)
{
    return level < InkMarks::kInk;
}

// Per pixel, the length of the run of ink it is part of, along rows
// (across) or columns (at most 65535).
std::vector<quint16> runLengths(const QImage& ink, bool across)
{
    const int w = ink.width();
    const int h = ink.height();
    std::vector<quint16> runs(size_t(w) * size_t(h), 0);
    if (across) {
        for (int y = 0; y < h; ++y) {
            const uchar* row = ink.constScanLine(y);
            quint16* out = runs.data() + size_t(y) * size_t(w);
            int x = 0;
            while (x < w) {
                if (!isInk(row[x])) {
                    ++x;
                    continue;
                }
                int end = x;
                while (end < w && isInk(row[end]))
                    ++end;
                std::fill(out + x, out + end, quint16(std::min(end - x, 65535)));
                x = end;
            }
        }
        return runs;
    }
    // Down the columns, row by row: each pixel's place in its run from the
    // top, then each run's length carried up from its last pixel.
    for (int y = 0; y < h; ++y) {
        const uchar* row = ink.constScanLine(y);
        quint16* out = runs.data() + size_t(y) * size_t(w);
        const quint16* above = y > 0 ? out - w : nullptr;
        for (int x = 0; x < w; ++x)
            out[x] = isInk(row[x]) ? quint16(std::min(65535, (above ? above[x] : 0) + 1)) : 0;
    }
    for (int y = h - 2; y >= 0; --y) {
        quint16* out = runs.data() + size_t(y) * size_t(w);
        const quint16* below = out + w;
        for (int x = 0; x < w; ++x)
            if (out[x] && below[x])
                out[x] = below[x];
    }
    return runs;
}

}

InkMarks::InkMarks(const QImage& ink, const PaperMap& papers)
{
    const int w = ink.width();
    const int h = ink.height();
    m_markOf.assign(size_t(w) * size_t(h), -1);
    std::vector<std::pair<int, int>> stack;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (m_markOf[size_t(y0) * size_t(w) + size_t(x0)] >= 0 || !isInk(ink.constScanLine(y0)[x0]))
                continue;
            const int index = int(m_marks.size());
            Mark mark { QRect(x0, y0, 1, 1), 0, papers.paperAt(x0, y0) };
            int left = x0, right = x0, top = y0, bottom = y0;
            m_markOf[size_t(y0) * size_t(w) + size_t(x0)] = index;
            stack.assign(1, { x0, y0 });
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                ++mark.pixels;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                forEachAround(x, y, w, h, [&](int nx, int ny) {
                    int& of = m_markOf[size_t(ny) * size_t(w) + size_t(nx)];
                    if (of >= 0 || !isInk(ink.constScanLine(ny)[nx]))
                        return;
                    of = index;
                    stack.emplace_back(nx, ny);
                });
            }
            mark.bounds = QRect(QPoint(left, top), QPoint(right, bottom));
            m_marks.push_back(mark);
        }
    std::vector<int> heights;
    for (const Mark& mark : m_marks)
        if (isLetterShaped(mark))
            heights.push_back(mark.bounds.height());
    if (!heights.empty()) {
        const auto middle = heights.begin() + std::ptrdiff_t(heights.size() / 2);
        std::nth_element(heights.begin(), middle, heights.end());
        m_letterHeight = *middle;
    }
}

bool InkMarks::isLetterShaped(const Mark& mark) const
{
    const int height = mark.bounds.height();
    return mark.pixels >= 3 && height >= 3 && height <= 200 && mark.bounds.width() <= 6 * height;
}

// A block a letter's cell in size, or the outline of one: what a terminal
// shows for its cursor. It is at least as tall as the usual letter and a
// bit, narrower than tall as a terminal's cell is, and either solid or a
// sharp frame around nothing: ink all along each side of its bounds and at
// each corner (a letter drawn as an outline, "D" or "0", has round corners
// or sides).
bool InkMarks::isCursor(const Mark& mark, const QImage& ink) const
{
    const QRect b = mark.bounds;
    if (b.height() < 8 || b.width() < 4 || 5 * b.width() > 4 * b.height() || 10 * b.width() < 3 * b.height()
        || 5 * b.height() < 6 * m_letterHeight)
        return false;
    const qint64 area = qint64(b.width()) * b.height();
    if (10 * qint64(mark.pixels) >= 9 * area)
        return true;
    const auto inkAt = [&](int x, int y) { return isInk(ink.constScanLine(y)[x]); };
    for (int y = b.top() + 2; y <= b.bottom() - 2; ++y)
        for (int x = b.left() + 2; x <= b.right() - 2; ++x)
            if (inkAt(x, y))
                return false;
    const auto side = [&](int x0, int y0, int dx, int dy, int length) {
        int count = 0;
        for (int i = 0; i < length; ++i)
            count += inkAt(x0 + i * dx, y0 + i * dy) ? 1 : 0;
        return 10 * count >= 9 * length;
    };
    return b.width() >= 5 && side(b.left(), b.top(), 1, 0, b.width()) && side(b.left(), b.bottom(), 1, 0, b.width())
        && side(b.left(), b.top(), 0, 1, b.height()) && side(b.right(), b.top(), 0, 1, b.height())
        && inkAt(b.left(), b.top()) && inkAt(b.right(), b.top()) && inkAt(b.left(), b.bottom())
        && inkAt(b.right(), b.bottom());
}

void InkMarks::clearLines(QImage& ink) const
{
    const int w = ink.width();
    const int h = ink.height();
    const int shortest = std::max(kShortestLine, kLineInLetters * m_letterHeight);
    const std::vector<quint16> across = runLengths(ink, true);
    const std::vector<quint16> down = runLengths(ink, false);
    std::vector<uchar> line(size_t(w) * size_t(h), 0);
    // Runs along rows, thin across them; then runs along columns.
    for (int horizontal = 1; horizontal >= 0; --horizontal) {
        const std::vector<quint16>& along = horizontal ? across : down;
        const std::vector<quint16>& thickness = horizontal ? down : across;
        // Row by row, each run from its first pixel on.
        for (size_t at = 0; at < along.size(); ++at) {
            const int run = along[at];
            if (run < shortest)
                continue;
            const int x = int(at % size_t(w));
            const int y = int(at / size_t(w));
            const bool first = horizontal ? x == 0 || along[at - 1] == 0 : y == 0 || along[at - size_t(w)] == 0;
            if (!first)
                continue;
            // Each pixel of the run, one step along it apart.
            const size_t step = horizontal ? 1 : size_t(w);
            int thin = 0;
            for (int k = 0; k < run; ++k)
                thin += thickness[at + size_t(k) * step] <= kThickestLine ? 1 : 0;
            if (thin >= kThinShare * run)
                for (int k = 0; k < run; ++k)
                    line[at + size_t(k) * step] = 1;
        }
    }
    // The line's pixels and the lighter ones beside them (its smoothed
    // edges) go; the ink of text that touches it stays.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!line[size_t(y) * size_t(w) + size_t(x)])
                continue;
            forEachAround(x, y, w, h, [&](int nx, int ny) {
                uchar& level = ink.scanLine(ny)[nx];
                if ((nx == x && ny == y) || !isInk(level))
                    level = 255;
            });
        }
}

void InkMarks::clearEdgeBands(QImage& ink) const
{
    const int w = ink.width();
    const int h = ink.height();
    // Per side (left, right, top, bottom), the lines from that edge that
    // are nearly all ink.
    std::array<int, 4> band {};
    const auto line = [&](int side, int d, int i) -> uchar& {
        switch (side) {
        case 0:
            return ink.scanLine(i)[d];
        case 1:
            return ink.scanLine(i)[w - 1 - d];
        case 2:
            return ink.scanLine(d)[i];
        default:
            return ink.scanLine(h - 1 - d)[i];
        }
    };
    for (int side = 0; side < 4; ++side) {
        const int length = side < 2 ? h : w;
        const int depth = side < 2 ? w : h;
        if (length < 8 || depth < 4 * kWidestBand)
            continue;
        while (band[size_t(side)] < kWidestBand) {
            int inked = 0;
            for (int i = 0; i < length; ++i)
                inked += isInk(line(side, band[size_t(side)], i)) ? 1 : 0;
            if (inked < kBandInk * length)
                break;
            ++band[size_t(side)];
        }
    }
    for (int side = 0; side < 4; ++side) {
        if (band[size_t(side)] == 0)
            continue;
        // The band is longer than letters are tall, or it reaches past
        // every other mark: the two lines across its ends (inside the bands
        // along the sides beside it) hold no ink beyond it. A tight pick's
        // first letter reaches no further than its neighbours.
        const int length = side < 2 ? h : w;
        const int depth = side < 2 ? w : h;
        const int first = side < 2 ? band[2] : band[0];
        const int last = (side < 2 ? h : w) - 1 - (side < 2 ? band[3] : band[1]);
        const int beyond = depth - (side % 2 == 0 ? band[size_t(side + 1)] : band[size_t(side - 1)]);
        bool alone = first < last;
        for (int d = band[size_t(side)] + 1; d < beyond && alone; ++d)
            alone = !isInk(line(side, d, first)) && !isInk(line(side, d, last));
        if (!alone && (m_letterHeight == 0 || length < kLineInLetters * m_letterHeight))
            continue;
        for (int d = 0; d < band[size_t(side)]; ++d)
            for (int i = 0; i < length; ++i)
                line(side, d, i) = 255;
    }
}

void InkMarks::clearNonText(QImage& ink) const
{
    const int w = ink.width();
    const int h = ink.height();
    std::vector<uchar> clear(m_marks.size(), 0);
    // Per paper, whether two letter-shaped marks lie side by side on it.
    std::vector<const Mark*> letters;
    for (const Mark& mark : m_marks)
        if (isLetterShaped(mark))
            letters.push_back(&mark);
    std::sort(letters.begin(), letters.end(),
        [](const Mark* a, const Mark* b) { return a->bounds.left() < b->bounds.left(); });
    std::vector<int> withText;
    for (size_t a = 0; a < letters.size(); ++a) {
        const QRect& first = letters[a]->bounds;
        for (size_t b = a + 1; b < letters.size(); ++b) {
            const QRect& second = letters[b]->bounds;
            const int tallest = std::max(first.height(), second.height());
            if (2 * (second.left() - first.right()) > 3 * tallest)
                break;
            const int overlap = std::min(first.bottom(), second.bottom()) - std::max(first.top(), second.top()) + 1;
            if (letters[a]->paper == letters[b]->paper && 2 * overlap >= std::min(first.height(), second.height()))
                withText.push_back(letters[a]->paper);
        }
    }
    for (size_t i = 0; i < m_marks.size(); ++i)
        clear[i] = isCursor(m_marks[i], ink)
                || std::find(withText.begin(), withText.end(), m_marks[i].paper) == withText.end()
            ? 1
            : 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int mark = m_markOf[size_t(y) * size_t(w) + size_t(x)];
            if (mark < 0 || !clear[size_t(mark)])
                continue;
            // The mark and the lighter pixels around it.
            forEachAround(x, y, w, h, [&](int nx, int ny) {
                if (m_markOf[size_t(ny) * size_t(w) + size_t(nx)] < 0)
                    ink.scanLine(ny)[nx] = 255;
            });
            ink.scanLine(y)[x] = 255;
        }
    clearEdgeBands(ink);
    clearLines(ink);
}
