#include "platform/core/PlainPicture.h"

#include "platform/core/GreyPicture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace {

// The level most pixels along the picture's edge have.
uchar edgeLevel(const QImage& grey)
{
    std::array<int, 256> counts {};
    const int w = grey.width();
    const int h = grey.height();
    for (int x = 0; x < w; ++x) {
        ++counts[grey.constScanLine(0)[x]];
        ++counts[grey.constScanLine(h - 1)[x]];
    }
    for (int y = 0; y < h; ++y) {
        ++counts[grey.constScanLine(y)[0]];
        ++counts[grey.constScanLine(y)[w - 1]];
    }
    return uchar(std::distance(counts.begin(), std::max_element(counts.begin(), counts.end())));
}

}

PlainPicture::PlainPicture(const QImage& grey, double scale)
{
    if (grey.isNull() || grey.width() <= 0 || grey.height() <= 0)
        return;
    const QSize size(qMax(1, qRound(grey.width() * scale)), qMax(1, qRound(grey.height() * scale)));
    const QImage read = GreyPicture::scaled(grey, size);
    if (read.isNull())
        return;
    QImage framed(read.width() + 2 * kMargin, read.height() + 2 * kMargin, QImage::Format_Grayscale8);
    if (framed.isNull())
        return;
    framed.fill(uint(edgeLevel(read)));
    for (int y = 0; y < read.height(); ++y)
        std::memcpy(framed.scanLine(y + kMargin) + kMargin, read.constScanLine(y), size_t(read.width()));
    m_area = QRect(kMargin, kMargin, read.width(), read.height());
    m_image = framed;
}
