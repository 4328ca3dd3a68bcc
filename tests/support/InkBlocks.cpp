/*
 * Both searches rest on isPaper(). One scans an area row by row and joins inked rows into boxes;
 * the other finds the tallest band of mostly paper rows, narrows it to its paper columns and then
 * extends it up and down.
 */
#include "support/InkBlocks.h"

#include <algorithm>

namespace InkBlocks {

bool isPaper(QRgb pixel, QRgb paper)
{
    // The largest channel difference decides, and alpha is ignored. Against white, a grey of 232
    // differs by 23 and is paper; 231 differs by 24 and is ink.
    return std::max({ qAbs(qRed(pixel) - qRed(paper)), qAbs(qGreen(pixel) - qGreen(paper)),
               qAbs(qBlue(pixel) - qBlue(paper)) })
        < 24;
}

QList<QRect> of(const QImage& picture, const QRect& within, QRgb paper, int gap)
{
    QList<QRect> blocks;
    QRect block;
    int paperRows = 0;
    const QRect area = within.intersected(picture.rect());
    for (int y = area.top(); y <= area.bottom() + 1; ++y) {
        int left = -1;
        int right = -1;
        if (y <= area.bottom())
            for (int x = area.left(); x <= area.right(); ++x)
                if (!isPaper(picture.pixel(x, y), paper)) {
                    left = left < 0 ? x : left;
                    right = x;
                }
        if (left >= 0) {
            const QRect row(left, y, right - left + 1, 1);
            block = block.isNull() ? row : block.united(row);
            // Only an unbroken run of paper rows parts blocks. With a gap of 3, ink on rows 5 and
            // 8 stays one block, while ink on rows 5 and 9 makes two.
            paperRows = 0;
        } else if (!block.isNull() && ++paperRows >= gap) {
            blocks << block;
            block = QRect();
        }
    }
    if (!block.isNull())
        blocks << block;
    return blocks;
}

QRect paperArea(const QImage& picture, QRgb paper)
{
    // The longest run of rows at least half paper, then within it the
    // columns at least half paper.
    int bestTop = -1;
    int bestHeight = 0;
    int runTop = -1;
    // The extra step past the last row ends a run that reaches the bottom of the picture.
    for (int y = 0; y <= picture.height(); ++y) {
        int count = 0;
        if (y < picture.height())
            for (int x = 0; x < picture.width(); ++x)
                count += isPaper(picture.pixel(x, y), paper) ? 1 : 0;
        // Doubling avoids rounding: a width of 5 needs 3 paper pixels.
        if (y < picture.height() && count * 2 >= picture.width()) {
            runTop = runTop < 0 ? y : runTop;
        } else if (runTop >= 0) {
            // Of two runs equally tall, the upper one is kept.
            if (y - runTop > bestHeight) {
                bestTop = runTop;
                bestHeight = y - runTop;
            }
            runTop = -1;
        }
    }
    if (bestTop < 0)
        return {};
    int left = -1;
    int right = -1;
    for (int x = 0; x < picture.width(); ++x) {
        int count = 0;
        for (int y = bestTop; y < bestTop + bestHeight; ++y)
            count += isPaper(picture.pixel(x, y), paper) ? 1 : 0;
        // Only the first and last such columns matter; darker columns between them stay inside the
        // area.
        if (count * 2 >= bestHeight) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    if (left < 0)
        return {};
    // Up and down through the rows that are paper at both sides (a bar
    // across the paper with a margin of it on either side).
    const auto paperAtSides
        = [&](int y) { return isPaper(picture.pixel(left, y), paper) && isPaper(picture.pixel(right, y), paper); };
    int top = bestTop;
    while (top > 0 && paperAtSides(top - 1))
        --top;
    int bottom = bestTop + bestHeight - 1;
    while (bottom + 1 < picture.height() && paperAtSides(bottom + 1))
        ++bottom;
    return QRect(left, top, right - left + 1, bottom - top + 1);
}

}
