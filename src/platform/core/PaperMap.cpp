#include "platform/core/PaperMap.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <tuple>

namespace {

// Half the side of the neighbourhood a flat pixel's level fills.
constexpr int kReach = 2;
// A paper's flat pixels hold a square of 2 * kDepth + 1, so its level
// fills a square of 2 * (kDepth + kReach) + 1 (9 by 9; at the picture's
// edge, its part inside). The strokes of bold screen text are thinner; a
// band of desktop five pixels wide along the picture's edge is not.
constexpr int kDepth = 2;

// Groups up to this high may be letters.
constexpr int kTallestLetter = 96;

int clampTo(int value, int last)
{
    return std::clamp(value, 0, last);
}

// Per pixel, whether its neighbourhood of kReach on every side (the
// picture's edge pixels repeated beyond it) is all one level. Rows first,
// then columns; each pass reads whole rows.
std::vector<uchar> flatPixels(const QImage& grey)
{
    const int w = grey.width();
    const int h = grey.height();
    std::vector<uchar> low(size_t(w) * size_t(h));
    std::vector<uchar> high(low.size());
    std::vector<uchar> padded(size_t(w) + 2 * kReach);
    for (int y = 0; y < h; ++y) {
        const uchar* row = grey.constScanLine(y);
        std::copy_n(row, w, padded.begin() + kReach);
        std::fill_n(padded.begin(), kReach, row[0]);
        std::fill_n(padded.begin() + kReach + w, kReach, row[w - 1]);
        uchar* lo = low.data() + size_t(y) * size_t(w);
        uchar* hi = high.data() + size_t(y) * size_t(w);
        const uchar* p = padded.data();
        for (int x = 0; x < w; ++x) {
            uchar l = p[x];
            uchar u = p[x];
            for (int d = 1; d <= 2 * kReach; ++d) {
                l = std::min(l, p[x + d]);
                u = std::max(u, p[x + d]);
            }
            lo[x] = l;
            hi[x] = u;
        }
    }
    std::vector<uchar> flat(low.size());
    std::vector<uchar> lo(static_cast<size_t>(w));
    std::vector<uchar> hi(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        std::fill(lo.begin(), lo.end(), uchar(255));
        std::fill(hi.begin(), hi.end(), uchar(0));
        for (int dy = -kReach; dy <= kReach; ++dy) {
            const size_t row = size_t(clampTo(y + dy, h - 1)) * size_t(w);
            const uchar* l = low.data() + row;
            const uchar* u = high.data() + row;
            for (int x = 0; x < w; ++x) {
                lo[size_t(x)] = std::min(lo[size_t(x)], l[x]);
                hi[size_t(x)] = std::max(hi[size_t(x)], u[x]);
            }
        }
        uchar* out = flat.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x)
            out[x] = hi[size_t(x)] - lo[size_t(x)] <= PaperMap::kSameLevel ? 1 : 0;
    }
    return flat;
}

// Calls f with the index of each pixel beside pixel i, at x and y (left,
// right, above, below), inside a picture w pixels wide and h high.
template <typename F> void forEachSide(size_t i, int x, int y, int w, int h, F f)
{
    if (x > 0)
        f(i - 1);
    if (x + 1 < w)
        f(i + 1);
    if (y > 0)
        f(i - size_t(w));
    if (y + 1 < h)
        f(i + size_t(w));
}

template <typename F> void forEachSide(size_t i, int w, int h, F f)
{
    forEachSide(i, int(i % size_t(w)), int(i / size_t(w)), w, h, f);
}

// A row's run of flat pixels, [left, end).
struct Run {
    int y;
    int left;
    int end;
};

// Per pixel, whether every pixel within kDepth of it along its row (or
// column), inside the picture, is set.
std::vector<uchar> allWithinDepth(const std::vector<uchar>& set, int w, int h, bool alongRows)
{
    std::vector<uchar> all(set.size(), 0);
    if (alongRows) {
        for (int y = 0; y < h; ++y) {
            const uchar* row = set.data() + size_t(y) * size_t(w);
            uchar* out = all.data() + size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x) {
                uchar every = 1;
                for (int n = std::max(0, x - kDepth); n <= std::min(w - 1, x + kDepth); ++n)
                    every &= row[n];
                out[x] = every;
            }
        }
        return all;
    }
    for (int y = 0; y < h; ++y) {
        uchar* out = all.data() + size_t(y) * size_t(w);
        std::fill_n(out, w, uchar(1));
        for (int n = std::max(0, y - kDepth); n <= std::min(h - 1, y + kDepth); ++n) {
            const uchar* row = set.data() + size_t(n) * size_t(w);
            for (int x = 0; x < w; ++x)
                out[x] &= row[x];
        }
    }
    return all;
}

// Per pixel, whether every pixel within kDepth of it (inside the picture)
// is flat: the middle of a flat square of 2 * kDepth + 1.
std::vector<uchar> deepPixels(const std::vector<uchar>& flat, int w, int h)
{
    return allWithinDepth(allWithinDepth(flat, w, h, true), w, h, false);
}
}

PaperMap::PaperMap(const QImage& grey)
    : m_width(grey.width())
    , m_height(grey.height())
{
    const int w = m_width;
    const int h = m_height;
    if (w <= 0 || h <= 0 || grey.format() != QImage::Format_Grayscale8)
        return;
    const size_t count = size_t(w) * size_t(h);
    // The levels row after row, with no gap between rows.
    std::vector<uchar> levels(count);
    for (int y = 0; y < h; ++y)
        std::copy_n(grey.constScanLine(y), w, levels.begin() + std::ptrdiff_t(size_t(y) * size_t(w)));
    const auto level = [&](size_t i) { return int(levels[i]); };

    // The flat areas: 4-connected flat pixels (two flat pixels side by side
    // are always of one level), each numbered as it is found. Those deep
    // enough are papers.
    const std::vector<uchar> flat = flatPixels(grey);
    const std::vector<uchar> deepFlat = deepPixels(flat, w, h);
    std::vector<int> area(count, -1);
    std::vector<Index> stack;
    stack.reserve(std::min(count, size_t(1) << 20));
    // Runs of flat pixels row by row, joined where they touch the run
    // above; each area numbered in the order its first pixel comes.
    std::vector<Run> runs;
    std::vector<size_t> rowStart(size_t(h) + 1);
    for (int y = 0; y < h; ++y) {
        rowStart[size_t(y)] = runs.size();
        const uchar* row = flat.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int left = x;
            while (x < w && row[x])
                ++x;
            runs.push_back({ y, left, x });
        }
    }
    rowStart[size_t(h)] = runs.size();
    std::vector<size_t> parent(runs.size());
    for (size_t r = 0; r < runs.size(); ++r)
        parent[r] = r;
    const auto root = [&](size_t r) {
        while (parent[r] != r)
            r = parent[r] = parent[parent[r]];
        return r;
    };
    for (int y = 1; y < h; ++y) {
        size_t a = rowStart[size_t(y - 1)];
        size_t b = rowStart[size_t(y)];
        while (a < rowStart[size_t(y)] && b < rowStart[size_t(y) + 1]) {
            if (runs[a].left < runs[b].end && runs[b].left < runs[a].end) {
                const size_t ra = root(a);
                const size_t rb = root(b);
                parent[std::max(ra, rb)] = std::min(ra, rb);
            }
            if (runs[a].end < runs[b].end)
                ++a;
            else
                ++b;
        }
    }
    std::vector<int> numberOf(runs.size(), -1);
    std::vector<uchar> deepArea;
    std::vector<qint64> levelSum;
    std::vector<qint64> areaPixels;
    for (size_t r = 0; r < runs.size(); ++r) {
        const size_t first = root(r);
        if (numberOf[first] < 0) {
            numberOf[first] = int(deepArea.size());
            deepArea.push_back(0);
            levelSum.push_back(0);
            areaPixels.push_back(0);
        }
        const int number = numberOf[first];
        const Run& run = runs[r];
        const size_t rowAt = size_t(run.y) * size_t(w);
        for (int x = run.left; x < run.end; ++x) {
            area[rowAt + size_t(x)] = number;
            deepArea[size_t(number)] |= deepFlat[rowAt + size_t(x)];
            levelSum[size_t(number)] += levels[rowAt + size_t(x)];
        }
        areaPixels[size_t(number)] += run.end - run.left;
    }
    std::vector<int> paperOfArea(deepArea.size(), -2);
    for (size_t number = 0; number < deepArea.size(); ++number) {
        if (!deepArea[number])
            continue;
        paperOfArea[number] = int(m_papers.size());
        m_papers.push_back({ int((levelSum[number] + areaPixels[number] / 2) / areaPixels[number]) });
    }
    for (int& a : area)
        if (a >= 0)
            a = paperOfArea[size_t(a)];

    // A paper's level fills the neighbourhood of each of its flat pixels.
    std::vector<int> across(count, -1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t row = size_t(y) * size_t(w);
            for (int d : { 0, -1, 1, -2, 2 }) {
                const int nx = x + d;
                if (nx >= 0 && nx < w && area[row + size_t(nx)] >= 0) {
                    across[row + size_t(x)] = area[row + size_t(nx)];
                    break;
                }
            }
        }
    // The flat areas' numbers are no longer needed: their memory holds the
    // paper of each pixel.
    m_paperOf = std::move(area);
    std::fill(m_paperOf.begin(), m_paperOf.end(), -1);
    m_isPaper.assign(count, 0);
    m_localLevel.assign(count, 0);
    m_reached.assign(count, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            for (int d : { 0, -1, 1, -2, 2 }) {
                const int ny = y + d;
                if (ny < 0 || ny >= h)
                    continue;
                const int paper = across[size_t(ny) * size_t(w) + size_t(x)];
                if (paper >= 0) {
                    m_paperOf[index(x, y)] = paper;
                    m_isPaper[index(x, y)] = 1;
                    m_localLevel[index(x, y)] = grey.constScanLine(y)[x];
                    break;
                }
            }
        }

    // The rest, in connected groups, each on the paper it goes on from
    // most: where a pixel of the group and a pixel of the paper beside it
    // are of one level (the paper between letters reaching the paper
    // around them, a shaded title bar going on into its shaded edge). A
    // cursor block or band of desktop that a letter touches, or a white
    // body beside a title bar's white title, meets the group where it is
    // not of their level. Else the group lies on the paper beside it whose
    // level most of its pixels are, else the one it touches most.
    std::vector<Group> groups;
    std::vector<std::vector<Index>> letters;
    std::vector<Index> members;
    members.reserve(std::min(count, size_t(1) << 20));
    std::vector<uchar> grouped(count, 0);
    for (size_t start = 0; start < count; ++start) {
        if (m_isPaper[start] || grouped[start])
            continue;
        members.clear();
        stack.assign(1, Index(start));
        grouped[start] = 1;
        Group group;
        int left = w, right = -1, top = h, bottom = -1;
        while (!stack.empty()) {
            const size_t i = stack.back();
            stack.pop_back();
            members.push_back(Index(i));
            const int x = int(i % size_t(w));
            const int y = int(i / size_t(w));
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            forEachSide(i, x, y, w, h, [&](size_t n) {
                if (m_isPaper[n]) {
                    Touch& touch = group.touching[m_paperOf[n]];
                    ++touch.pixels;
                    touch.sameLevel += std::abs(level(i) - level(n)) <= kSameLevel ? 1 : 0;
                } else if (!grouped[n]) {
                    grouped[n] = 1;
                    stack.push_back(Index(n));
                }
            });
        }
        group.bounds = QRect(QPoint(left, top), QPoint(right, bottom));
        if (group.touching.empty()) {
            // No paper beside it: a paper of its own, its most common level.
            std::array<int, 256> counts {};
            for (const Index i : members)
                ++counts[size_t(level(i))];
            const int mostCommon = int(std::max_element(counts.begin(), counts.end()) - counts.begin());
            group.paper = int(m_papers.size());
            m_papers.push_back({ mostCommon });
        } else {
            std::tuple<int, int, int> best { -1, -1, -1 };
            for (const auto& [paper, touch] : group.touching) {
                const int paperLevel = m_papers[size_t(paper)].level;
                int same = 0;
                for (const Index i : members)
                    same += std::abs(level(i) - paperLevel) <= kSameLevel ? 1 : 0;
                const std::tuple<int, int, int> score { touch.sameLevel, same, touch.pixels };
                if (score > best) {
                    group.paper = paper;
                    best = score;
                }
            }
        }
        // A letter beside two papers waits for its neighbours.
        const bool letter = group.touching.size() > 1 && group.bounds.height() <= kTallestLetter
            && group.bounds.width() <= 3 * group.bounds.height();
        if (letter) {
            group.letter = int(letters.size());
            letters.push_back(members);
        } else {
            place(levels, members, group.paper);
        }
        groups.push_back(std::move(group));
    }

    // A letter lies on the paper the letters beside it on its line lie on,
    // when it touches that paper too: the first letter of a line that
    // touches a band of desktop the colour of its ink.
    for (Group& group : groups) {
        if (group.letter < 0)
            continue;
        std::map<int, int> beside;
        const QRect& own = group.bounds;
        for (const Group& other : groups) {
            const QRect& b = other.bounds;
            const int overlap = std::min(own.bottom(), b.bottom()) - std::max(own.top(), b.top()) + 1;
            const int gap = std::max(b.left() - own.right(), own.left() - b.right());
            if (&other != &group && 2 * overlap >= own.height() && gap <= 2 * own.height())
                ++beside[other.paper];
        }
        const auto most = std::max_element(
            beside.begin(), beside.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        if (most != beside.end() && most->first != group.paper && group.touching.count(most->first))
            group.paper = most->first;
        place(levels, letters[size_t(group.letter)], group.paper);
    }
    // Only the map is kept.
    std::vector<uchar>().swap(m_reached);
    std::vector<Index>().swap(m_queue);
}

void PaperMap::place(const std::vector<uchar>& levels, const std::vector<Index>& group, int paper)
{
    for (const Index i : group)
        m_paperOf[i] = paper;
    spreadPaperLevel(levels, group, paper);
}

void PaperMap::spreadPaperLevel(const std::vector<uchar>& levels, const std::vector<Index>& group, int paper)
{
    // From the paper's pixels around the group inwards, each pixel taking
    // the level of the one it is reached from: the paper's own level where
    // it shades from one level to another (a title bar's gradient).
    std::vector<Index>& queue = m_queue;
    queue.clear();
    for (const Index i : group) {
        forEachSide(i, m_width, m_height, [&](size_t n) {
            if (m_reached[i] || !m_isPaper[n] || m_paperOf[n] != paper)
                return;
            m_localLevel[i] = levels[n];
            m_reached[i] = 1;
            queue.push_back(i);
        });
    }
    if (queue.empty()) {
        for (const Index i : group)
            m_localLevel[i] = uchar(m_papers[size_t(paper)].level);
        return;
    }
    for (size_t next = 0; next < queue.size(); ++next) {
        const size_t i = queue[next];
        forEachSide(i, m_width, m_height, [&](size_t n) {
            if (m_isPaper[n] || m_reached[n])
                return;
            m_reached[n] = 1;
            m_localLevel[n] = m_localLevel[i];
            queue.push_back(Index(n));
        });
    }
}
