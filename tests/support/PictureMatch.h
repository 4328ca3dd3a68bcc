#pragma once

#include <QImage>
#include <algorithm>

// Comparing what a window draws of itself with what the screen shows of it.
namespace PictureMatch {

// The share of pixels of two pictures of one size whose colours differ by
// at most `tolerance` levels in every channel; 0 when the sizes differ or a
// picture is empty.
inline double matchingShare(const QImage& a, const QImage& b, int tolerance)
{
    if (a.isNull() || a.size() != b.size())
        return 0;
    qint64 matching = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::max({ qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)) });
            matching += d <= tolerance ? 1 : 0;
        }
    return double(matching) / double(qint64(a.width()) * a.height());
}

}
