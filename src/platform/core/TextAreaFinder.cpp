#include "platform/core/TextAreaFinder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

enum class Side { left, right, top, bottom };

// A band starts with a line at least this much of one level, goes on
// through lines of which most are that level (a mark on the desktop, the
// corner of another band), and ends at its last line that is nearly all
// that level, as long as the whole run is.
constexpr double kBandStart = 0.90;
constexpr double kBandLine = 0.95;
constexpr double kBandRun = 0.97;
constexpr double kInside = 0.50;
// Bands after one another along one edge (desktop, frame, shadow) at most.
constexpr int kRounds = 16;
// Times the bands are looked for, each time with the paper found before.
constexpr int kAttempts = 3;
// The least area left once the bands are off.
constexpr int kLeastSide = 8;

// The lines parallel to one edge of an area of a picture, counted from that
// edge inwards.
struct Lines {
    const QImage& grey;
    QRect area;
    Side side;

    bool vertical() const { return side == Side::left || side == Side::right; }
    // Pixels in a line, and lines in the area.
    int length() const { return vertical() ? area.height() : area.width(); }
    int depth() const { return vertical() ? area.width() : area.height(); }
    // A line's first pixel, and the step from one of its pixels to the next.
    const uchar* start(int line) const
    {
        switch (side) {
        case Side::left:
            return grey.constScanLine(area.top()) + area.left() + line;
        case Side::right:
            return grey.constScanLine(area.top()) + area.right() - line;
        case Side::top:
            return grey.constScanLine(area.top() + line) + area.left();
        case Side::bottom:
            return grey.constScanLine(area.bottom() - line) + area.left();
        }
        return nullptr;
    }
    qsizetype step() const { return vertical() ? grey.bytesPerLine() : 1; }
    // The share of a line's pixels at `level`.
    double share(int line, int level) const
    {
        int same = 0;
        const uchar* pixel = start(line);
        for (int i = 0; i < length(); ++i, pixel += step())
            same += std::abs(int(*pixel) - level) <= TextAreaFinder::kSameLevel ? 1 : 0;
        return double(same) / length();
    }
    // The most common level of lines [first, last).
    int usualLevel(int first, int last) const
    {
        std::array<int, 256> counts {};
        for (int line = first; line < last; ++line) {
            const uchar* pixel = start(line);
            for (int i = 0; i < length(); ++i, pixel += step())
                ++counts[*pixel];
        }
        return int(std::max_element(counts.begin(), counts.end()) - counts.begin());
    }
};

// How many lines from the area's edge on this side are a band; 0 when none.
// A run of a level in `paper` is no band.
int bandDepth(const QImage& grey, const QRect& area, Side side, int shortestBand, const std::vector<int>& paper)
{
    const Lines lines { grey, area, side };
    if (lines.length() < std::max(1, shortestBand) || lines.depth() < 2)
        return 0;
    const int level = lines.usualLevel(0, 1);
    if (std::any_of(
            paper.begin(), paper.end(), [&](int p) { return std::abs(p - level) <= TextAreaFinder::kSameLevel; }))
        return 0;
    double sum = 0;
    int depth = 0;
    for (int line = 0; line < lines.depth(); ++line) {
        const double share = lines.share(line, level);
        if (share < (line == 0 ? kBandStart : kInside))
            break;
        sum += share;
        if (share >= kBandLine && sum >= kBandRun * (line + 1))
            depth = line + 1;
        // Even lines all of the level from here on would not make the run
        // long enough to be one.
        if (kBandRun * (line + 1) - sum > (1 - kBandRun) * (lines.depth() - line - 1))
            break;
    }
    // Something other than the band must be left.
    return lines.depth() - depth < kLeastSide ? 0 : depth;
}

// The picture without its bands, and the levels of the bands taken off.
QRect withoutBands(const QImage& grey, int shortestBand, const std::vector<int>& paper, std::vector<int>* levels)
{
    QRect area = grey.rect();
    for (int round = 0; round < kRounds; ++round) {
        bool cut = false;
        for (Side side : { Side::left, Side::right, Side::top, Side::bottom }) {
            const int depth = bandDepth(grey, area, side, shortestBand, paper);
            if (depth == 0)
                continue;
            cut = true;
            levels->push_back(Lines { grey, area, side }.usualLevel(0, 1));
            switch (side) {
            case Side::left:
                area.setLeft(area.left() + depth);
                break;
            case Side::right:
                area.setRight(area.right() - depth);
                break;
            case Side::top:
                area.setTop(area.top() + depth);
                break;
            case Side::bottom:
                area.setBottom(area.bottom() - depth);
                break;
            }
        }
        if (!cut)
            break;
    }
    return area;
}

}

QRect TextAreaFinder::find(const QImage& grey, int shortestBand)
{
    const QRect whole = grey.rect();
    if (grey.format() != QImage::Format_Grayscale8 || whole.width() < kLeastSide || whole.height() < kLeastSide)
        return whole;
    // A run of the text's own paper along an edge is its margin, not a
    // band: when the area left has the paper of a band taken off, the
    // bands are found again with that level kept.
    std::vector<int> paper;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::vector<int> levels;
        const QRect area = withoutBands(grey, shortestBand, paper, &levels);
        if (area == whole)
            return whole;
        const int inside = Lines { grey, area, Side::top }.usualLevel(0, area.height());
        if (std::none_of(levels.begin(), levels.end(), [&](int l) { return std::abs(l - inside) <= kSameLevel; }))
            return area;
        paper.push_back(inside);
    }
    return whole;
}
