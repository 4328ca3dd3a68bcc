#include "platform/core/InkPicture.h"

#include "platform/core/PaperMap.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

// The least contrast a paper's ink is taken to have: faint marks on a
// paper that holds no clear ink (a shade, a seam) stay faint.
constexpr int kLeastContrast = 96;
// Ink that stands out from its paper this far keeps its levels (turned dark
// on white); fainter ink (light text on a dark header, white on a blue
// status bar) is made as dark as the clearest.
constexpr int kClearContrast = 192;
// The share of a paper's marked pixels (those off its level) that are
// lighter than what is taken as its ink's full contrast.
constexpr double kContrastShare = 0.9;

}

QImage InkPicture::of(const QImage& grey, const PaperMap& papers)
{
    const int w = grey.width();
    const int h = grey.height();
    QImage ink(w, h, QImage::Format_Grayscale8);
    if (ink.isNull())
        return ink;
    constexpr int same = PaperMap::kSameLevel;
    const auto distance
        = [&](int x, int y) { return std::abs(int(grey.constScanLine(y)[x]) - papers.paperLevelAt(x, y)); };

    // Per paper, how far its marked pixels stand from it.
    std::vector<std::array<qint64, 256>> distances(papers.papers().size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!papers.isPaper(x, y))
                ++distances[size_t(papers.paperAt(x, y))][size_t(distance(x, y))];
    std::vector<int> contrast(distances.size(), kLeastContrast);
    for (size_t p = 0; p < distances.size(); ++p) {
        qint64 marked = 0;
        for (int d = same + 1; d < 256; ++d)
            marked += distances[p][size_t(d)];
        qint64 below = 0;
        for (int d = same + 1; d < 256; ++d) {
            below += distances[p][size_t(d)];
            if (double(below) >= kContrastShare * double(marked)) {
                contrast[p] = std::max(kLeastContrast, d);
                break;
            }
        }
    }

    for (int y = 0; y < h; ++y) {
        uchar* out = ink.scanLine(y);
        for (int x = 0; x < w; ++x) {
            if (papers.isPaper(x, y)) {
                out[x] = 255;
                continue;
            }
            const int d = distance(x, y);
            const int full = contrast[size_t(papers.paperAt(x, y))];
            const int dark = std::min(255, d * 255 / (full < kClearContrast ? full : 255));
            out[x] = uchar(255 - dark);
        }
    }
    return ink;
}
