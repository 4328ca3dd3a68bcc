#include "platform/core/RecognitionPicture.h"

#include "platform/core/GreyPicture.h"
#include "platform/core/InkMarks.h"
#include "platform/core/InkPicture.h"
#include "platform/core/PaperMap.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Pictures are read at their own size or larger; only very large ones are
// reduced.
constexpr int kMaxSide = 4000;
// White paper added on every side of a picture before it is read.
constexpr int kMargin = 16;
// The height the engine reads letters best at, as the usual height of a
// picture's marks (for most text, that of its small letters), and the most
// a picture is enlarged to reach it. Smaller changes are not worth the
// smoothing they bring.
constexpr double kGoodMarkHeight = 20;
constexpr double kMostEnlargement = 2.25;
constexpr double kLeastEnlargement = 1.5;

// The part of the picture that holds ink: the bounds of its pixels that
// are not white, or the whole picture when it holds none.
QRect inkedArea(const QImage& ink)
{
    constexpr int kVisible = 224;
    int left = ink.width();
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < ink.height(); ++y) {
        const uchar* row = ink.constScanLine(y);
        for (int x = 0; x < ink.width(); ++x)
            if (row[x] < kVisible) {
                left = std::min(left, x);
                right = std::max(right, x);
                if (top < 0)
                    top = y;
                bottom = y;
            }
    }
    return right < 0 ? ink.rect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}

RecognitionPicture::RecognitionPicture(const QImage& source)
{
    const QImage grey = GreyPicture::onWhite(source);
    if (grey.isNull() || grey.width() <= 0 || grey.height() <= 0)
        return;

    // Every area against its own paper, then what is no text cleared.
    m_papers = std::make_unique<PaperMap>(grey);
    const PaperMap& papers = *m_papers;
    QImage ink = InkPicture::of(grey, papers);
    if (ink.isNull())
        return;
    const InkMarks text(ink, papers);
    text.clearNonText(ink);
    m_ink = ink;
    m_letterHeight = text.letterHeight();

    const QRect inked = inkedArea(ink);
    QImage read = ink.copy(inked);
    const int longer = qMax(read.width(), read.height());
    if (longer > kMaxSide) {
        m_scale = double(kMaxSide) / longer;
    } else if (text.letterHeight() > 0 && longer * kLeastEnlargement <= kMaxSide) {
        const double wanted
            = std::min({ kGoodMarkHeight / text.letterHeight(), kMostEnlargement, double(kMaxSide) / longer });
        if (wanted >= kLeastEnlargement)
            m_scale = wanted;
    }
    if (m_scale != 1) {
        const QSize size(qMax(1, qRound(read.width() * m_scale)), qMax(1, qRound(read.height() * m_scale)));
        read = GreyPicture::scaled(read, size);
        if (read.isNull())
            return;
    }

    // The engine drops a glyph that touches the edge of what it reads (a
    // letter that starts a line at a window's left edge), so no pixel of the
    // picture is left at that edge.
    QImage framed(read.width() + 2 * kMargin, read.height() + 2 * kMargin, QImage::Format_Grayscale8);
    if (framed.isNull())
        return;
    framed.fill(255u);
    for (int y = 0; y < read.height(); ++y)
        std::memcpy(framed.scanLine(y + kMargin) + kMargin, read.constScanLine(y), size_t(read.width()));
    // Where the whole source lies, at the scale its inked part got.
    const double scaleX = double(read.width()) / inked.width();
    const double scaleY = double(read.height()) / inked.height();
    m_area = QRect(kMargin - qRound(inked.x() * scaleX), kMargin - qRound(inked.y() * scaleY),
        qRound(grey.width() * scaleX), qRound(grey.height() * scaleY));
    m_image = framed;
}

RecognitionPicture::~RecognitionPicture() = default;

namespace {

// Bands this many letter heights wide or wider part a selection (buttons
// and a list's rows stand closer).
constexpr int kPartingBand = 2;
// What a part's source cell takes in beyond its ink.
constexpr int kPartMargin = 8;
// Selections of fewer pixels than a screen's are read whole: a window's
// layout costs the engine little.
constexpr qint64 kPartedSize = 1000 * 1000;
// The desktop within this many letter heights of the box of its own ink is
// not crossed.
constexpr int kPartingReach = 2;

// Counts of the pixels a cut may not cross, summed over every rectangle
// from the picture's top left corner.
class ClosedSums {
public:
    ClosedSums(int width, int height)
        : m_width(width + 1)
        , m_sums(size_t(width + 1) * size_t(height + 1), 0)
    {
    }
    void set(int x, int y, int closed) { m_sums[index(x + 1, y + 1)] = closed; }
    void sum(int width, int height)
    {
        for (int y = 1; y <= height; ++y)
            for (int x = 1; x <= width; ++x)
                m_sums[index(x, y)] += m_sums[index(x - 1, y)] + m_sums[index(x, y - 1)] - m_sums[index(x - 1, y - 1)];
    }
    int in(const QRect& r) const
    {
        if (r.isEmpty())
            return 0;
        return m_sums[index(r.right() + 1, r.bottom() + 1)] - m_sums[index(r.left(), r.bottom() + 1)]
            - m_sums[index(r.right() + 1, r.top())] + m_sums[index(r.left(), r.top())];
    }

private:
    size_t index(int x, int y) const { return size_t(y) * size_t(m_width) + size_t(x); }
    int m_width;
    std::vector<int> m_sums;
};

// The widest run of rows (or columns) of `box` that hold no closed pixel,
// inside it: its start and length.
std::pair<int, int> widestOpenRun(const ClosedSums& closed, const QRect& box, bool rows)
{
    int bestStart = 0;
    int bestLength = 0;
    int start = -1;
    const int count = rows ? box.height() : box.width();
    for (int i = 0; i < count; ++i) {
        const QRect line = rows ? QRect(box.left(), box.top() + i, box.width(), 1)
                                : QRect(box.left() + i, box.top(), 1, box.height());
        if (closed.in(line) > 0) {
            start = -1;
            continue;
        }
        if (start < 0)
            start = i;
        if (i - start + 1 > bestLength) {
            bestLength = i - start + 1;
            bestStart = start;
        }
    }
    return { bestStart, bestLength };
}

// The box of the closed pixels of a cell; empty when it holds none.
QRect closedBox(const ClosedSums& closed, const QRect& cell)
{
    if (closed.in(cell) == 0)
        return QRect();
    int top = cell.top();
    while (closed.in(QRect(cell.left(), top, cell.width(), 1)) == 0)
        ++top;
    int bottom = cell.bottom();
    while (closed.in(QRect(cell.left(), bottom, cell.width(), 1)) == 0)
        --bottom;
    int left = cell.left();
    while (closed.in(QRect(left, top, 1, bottom - top + 1)) == 0)
        ++left;
    int right = cell.right();
    while (closed.in(QRect(right, top, 1, bottom - top + 1)) == 0)
        --right;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Cuts a cell along an open band (across it, the widest, else down it),
// again in each side, down to cells without one; each such cell's box of
// what a cut may not cross (and the cell) in `boxes`, in reading order.
void cutCell(const ClosedSums& closed, const QRect& cell, int band, QList<std::pair<QRect, QRect>>* boxes)
{
    const QRect box = closedBox(closed, cell);
    if (box.isEmpty())
        return;
    const auto [rowStart, rows] = widestOpenRun(closed, box, true);
    const auto [columnStart, columns] = widestOpenRun(closed, box, false);
    if (std::max(rows, columns) < band) {
        boxes->append({ box, cell });
        return;
    }
    // Rows of windows first, each then from left to right: the order a
    // reader goes through them.
    if (rows >= band) {
        const int cut = box.top() + rowStart;
        cutCell(closed, QRect(QPoint(cell.left(), cell.top()), QPoint(cell.right(), cut - 1)), band, boxes);
        cutCell(closed, QRect(QPoint(cell.left(), cut + rows), QPoint(cell.right(), cell.bottom())), band, boxes);
    } else {
        const int cut = box.left() + columnStart;
        cutCell(closed, QRect(QPoint(cell.left(), cell.top()), QPoint(cut - 1, cell.bottom())), band, boxes);
        cutCell(closed, QRect(QPoint(cut + columns, cell.top()), QPoint(cell.right(), cell.bottom())), band, boxes);
    }
}

}

QList<RecognitionPicture::Part> RecognitionPicture::parts() const
{
    if (isNull() || m_area.isEmpty() || qint64(m_ink.width()) * m_ink.height() < kPartedSize)
        return {};
    const int width = m_ink.width();
    const int height = m_ink.height();
    // A cut crosses no ink and no paper that holds ink (a window's body, a
    // list, a status bar), but for the paper around the rest, the desktop,
    // away from the box of its own ink (a sidebar the desktop's colour).
    std::vector<QRect> inkOf(m_papers->papers().size());
    for (int y = 0; y < height; ++y) {
        const uchar* row = m_ink.constScanLine(y);
        for (int x = 0; x < width; ++x)
            if (row[x] < InkMarks::kInk)
                inkOf[size_t(m_papers->paperAt(x, y))] |= QRect(x, y, 1, 1);
    }
    std::vector<int> edge(inkOf.size(), 0);
    for (int x = 0; x < width; ++x) {
        ++edge[size_t(m_papers->paperAt(x, 0))];
        ++edge[size_t(m_papers->paperAt(x, height - 1))];
    }
    for (int y = 0; y < height; ++y) {
        ++edge[size_t(m_papers->paperAt(0, y))];
        ++edge[size_t(m_papers->paperAt(width - 1, y))];
    }
    const int desktop = int(std::max_element(edge.begin(), edge.end()) - edge.begin());
    const int reach = kPartingReach * std::max(m_letterHeight, 1);
    const QRect desktopInk = inkOf[size_t(desktop)].adjusted(-reach, -reach, reach, reach);
    ClosedSums closed(width, height);
    for (int y = 0; y < height; ++y) {
        const uchar* row = m_ink.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const int paper = m_papers->paperAt(x, y);
            const bool inked = !inkOf[size_t(paper)].isEmpty() && (paper != desktop || desktopInk.contains(x, y));
            closed.set(x, y, row[x] < InkMarks::kInk || inked ? 1 : 0);
        }
    }
    closed.sum(width, height);
    QList<std::pair<QRect, QRect>> boxes;
    cutCell(closed, m_ink.rect(), std::max(4, kPartingBand * m_letterHeight), &boxes);
    const double sx = double(m_area.width()) / width;
    const double sy = double(m_area.height()) / height;
    QList<Part> parts;
    for (const auto& [box, cell] : boxes) {
        const QRect image = QRect(QPoint(m_area.x() + int(box.left() * sx), m_area.y() + int(box.top() * sy)),
            QPoint(m_area.x() + int((box.right() + 1) * sx) - 1, m_area.y() + int((box.bottom() + 1) * sy) - 1))
                                .intersected(m_image.rect());
        const QRect source = box.adjusted(-kPartMargin, -kPartMargin, kPartMargin, kPartMargin).intersected(cell);
        if (!image.isEmpty())
            parts.append({ image, source });
    }
    return parts;
}

int RecognitionPicture::paperLevelOf(const QRect& box) const
{
    return paperOf(box).level;
}

QRect RecognitionPicture::inSource(const QRect& box) const
{
    const double sx = double(m_ink.width()) / m_area.width();
    const double sy = double(m_ink.height()) / m_area.height();
    return QRect(QPoint(int((box.left() - m_area.x()) * sx), int((box.top() - m_area.y()) * sy)),
        QPoint(int((box.right() - m_area.x()) * sx), int((box.bottom() - m_area.y()) * sy)))
        .intersected(m_ink.rect());
}

bool RecognitionPicture::otherPaperBetween(const QRect& left, const QRect& right) const
{
    if (isNull() || m_area.isEmpty())
        return false;
    const int first = paperOf(left).index;
    const int second = paperOf(right).index;
    const QRect a = inSource(left);
    const QRect b = inSource(right);
    if (a.isEmpty() || b.isEmpty())
        return false;
    // Along the middle of the rows the two share (or of the first's).
    const int top = std::max(a.top(), b.top());
    const int bottom = std::min(a.bottom(), b.bottom());
    const int y = top <= bottom ? (top + bottom) / 2 : a.center().y();
    for (int x = a.right() + 1; x < b.left(); ++x) {
        const int paper = m_papers->paperAt(x, y);
        if (m_papers->isPaper(x, y) && paper != first && paper != second)
            return true;
    }
    return false;
}

RecognitionPicture::Paper RecognitionPicture::paperOf(const QRect& box) const
{
    if (isNull() || m_area.isEmpty())
        return {};
    const QRect source = inSource(box);
    std::vector<qint64> inkOn(m_papers->papers().size(), 0);
    for (int y = source.top(); y <= source.bottom(); ++y) {
        const uchar* row = m_ink.constScanLine(y);
        for (int x = source.left(); x <= source.right(); ++x)
            if (row[x] < InkMarks::kInk)
                ++inkOn[size_t(m_papers->paperAt(x, y))];
    }
    const auto most = std::max_element(inkOn.begin(), inkOn.end());
    if (most == inkOn.end() || *most == 0)
        return {};
    const int index = int(most - inkOn.begin());
    return { index, m_papers->papers()[size_t(index)].level };
}
