/*
 * Blanks boxes in a copy of a grey picture, one after another: each is clipped to the picture, its
 * level counted along its rim, then filled row by row.
 */
#include "platform/core/PlainPicture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace {

// The level most pixels along the box's edge have.
uchar edgeLevel(const QImage& grey, const QRect& box)
{
    std::array<int, 256> counts {};
    for (int x = box.left(); x <= box.right(); ++x) {
        ++counts[grey.constScanLine(box.top())[x]];
        ++counts[grey.constScanLine(box.bottom())[x]];
    }
    for (int y = box.top(); y <= box.bottom(); ++y) {
        ++counts[grey.constScanLine(y)[box.left()]];
        ++counts[grey.constScanLine(y)[box.right()]];
    }
    // On a tie the first maximum, the darker level, wins: 10 counts each of 30 and 240 give 30.
    return uchar(std::distance(counts.begin(), std::max_element(counts.begin(), counts.end())));
}

}

QImage PlainPicture::covered(const QImage& grey, const QList<QRect>& lines)
{
    QImage out = grey;
    for (const QRect& line : lines) {
        const QRect box = line.intersected(out.rect());
        if (box.isEmpty())
            continue;
        // Counted on the copy, so a box that overlaps an earlier one sees that one's fill.
        const uchar level = edgeLevel(out, box);
        for (int y = box.top(); y <= box.bottom(); ++y)
            std::memset(out.scanLine(y) + box.left(), level, size_t(box.width()));
    }
    return out;
}
