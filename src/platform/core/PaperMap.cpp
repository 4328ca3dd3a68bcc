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
// picture's edge pixels repeated beyond it) is all one level.
std::vector<uchar> flatPixels(const QImage& grey)
{
    const int w = grey.width();
    const int h = grey.height();
    std::vector<uchar> low(size_t(w) * size_t(h));
    std::vector<uchar> high(low.size());
    for (int y = 0; y < h; ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            uchar lo = 255;
            uchar hi = 0;
            for (int dx = -kReach; dx <= kReach; ++dx) {
                const uchar v = row[clampTo(x + dx, w - 1)];
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            low[size_t(y) * size_t(w) + size_t(x)] = lo;
            high[size_t(y) * size_t(w) + size_t(x)] = hi;
        }
    }
    std::vector<uchar> flat(low.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int lo = 255;
            int hi = 0;
            for (int dy = -kReach; dy <= kReach; ++dy) {
                const size_t i = size_t(clampTo(y + dy, h - 1)) * size_t(w) + size_t(x);
                lo = std::min(lo, int(low[i]));
                hi = std::max(hi, int(high[i]));
            }
            flat[size_t(y) * size_t(w) + size_t(x)] = hi - lo <= PaperMap::kSameLevel ? 1 : 0;
        }
    return flat;
}

// Calls f with the index of each pixel beside pixel i (left, right, above,
// below) inside a picture w pixels wide and h high.
template <typename F> void forEachSide(size_t i, int w, int h, F f)
{
    const int x = int(i % size_t(w));
    const int y = int(i / size_t(w));
    if (x > 0)
        f(i - 1);
    if (x + 1 < w)
        f(i + 1);
    if (y > 0)
        f(i - size_t(w));
    if (y + 1 < h)
        f(i + size_t(w));
}

// Per pixel, whether every pixel within kDepth of it along its row (or
// column), inside the picture, is set.
std::vector<uchar> allWithinDepth(const std::vector<uchar>& set, int w, int h, bool alongRows)
{
    std::vector<uchar> all(set.size(), 0);
    const int length = alongRows ? w : h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int at = alongRows ? x : y;
            uchar every = 1;
            for (int d = -kDepth; d <= kDepth && every; ++d) {
                const int n = at + d;
                if (n >= 0 && n < length)
                    every = alongRows ? set[size_t(y) * size_t(w) + size_t(n)] : set[size_t(n) * size_t(w) + size_t(x)];
            }
            all[size_t(y) * size_t(w) + size_t(x)] = every;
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
    std::vector<int> paperOfArea;
    for (size_t start = 0; start < count; ++start) {
        if (!flat[start] || area[start] >= 0)
            continue;
        const int number = int(paperOfArea.size());
        stack.assign(1, Index(start));
        area[start] = number;
        bool deep = false;
        qint64 sum = 0;
        qint64 pixels = 0;
        while (!stack.empty()) {
            const size_t i = stack.back();
            stack.pop_back();
            deep = deep || deepFlat[i];
            sum += level(i);
            ++pixels;
            forEachSide(i, w, h, [&](size_t n) {
                if (flat[n] && area[n] < 0) {
                    area[n] = number;
                    stack.push_back(Index(n));
                }
            });
        }
        paperOfArea.push_back(deep ? int(m_papers.size()) : -2);
        if (deep)
            m_papers.push_back({ int((sum + pixels / 2) / pixels) });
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
            forEachSide(i, w, h, [&](size_t n) {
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
