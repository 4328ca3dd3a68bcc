#include "platform/core/GreyPicture.h"

#include <algorithm>
#include <vector>

namespace {

// A grey picture enlarged with bilinear smoothing, on the calling thread
// (Qt's smooth scaling hands large pictures to its thread pool, and a
// recognition keeps to one thread).
QImage enlarged(const QImage& grey, QSize size)
{
    QImage out(size, QImage::Format_Grayscale8);
    if (out.isNull())
        return out;
    const int w = grey.width();
    const int h = grey.height();
    // Per column of the result, its two source columns and the second's
    // weight out of 256.
    std::vector<int> left(size_t(size.width()));
    std::vector<int> weight(size_t(size.width()));
    const double stepX = double(w) / size.width();
    for (int x = 0; x < size.width(); ++x) {
        const double source = std::clamp((x + 0.5) * stepX - 0.5, 0.0, double(w - 1));
        left[size_t(x)] = std::min(int(source), w - 1);
        weight[size_t(x)] = int((source - left[size_t(x)]) * 256);
    }
    const double stepY = double(h) / size.height();
    for (int y = 0; y < size.height(); ++y) {
        const double source = std::clamp((y + 0.5) * stepY - 0.5, 0.0, double(h - 1));
        const int top = std::min(int(source), h - 1);
        const int below = int((source - top) * 256);
        const uchar* upper = grey.constScanLine(top);
        const uchar* lower = grey.constScanLine(std::min(top + 1, h - 1));
        uchar* row = out.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            const int l = left[size_t(x)];
            const int r = std::min(l + 1, w - 1);
            const int a = weight[size_t(x)];
            const int upperLevel = upper[l] * (256 - a) + upper[r] * a;
            const int lowerLevel = lower[l] * (256 - a) + lower[r] * a;
            row[x] = uchar((upperLevel * (256 - below) + lowerLevel * below + (1 << 15)) >> 16);
        }
    }
    return out;
}

}

// Grey levels of a picture laid over white paper. The fourth byte of an
// opaque format is never read (screen pictures may leave it at zero). A
// premultiplied pixel whose colour exceeds its alpha cannot be one: its
// fourth byte is such a leftover, and the pixel is read as opaque. No pixel
// value is divided by, so none can make the conversion misbehave.
QImage GreyPicture::onWhite(const QImage& source)
{
    if (source.format() == QImage::Format_Grayscale8)
        return source;
    QImage image = source;
    const QImage::Format format = image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
        && format != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool opaque = image.format() == QImage::Format_RGB32;
    const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
    QImage grey(image.size(), QImage::Format_Grayscale8);
    if (grey.isNull())
        return grey;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* out = grey.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            int r = qRed(p);
            int g = qGreen(p);
            int b = qBlue(p);
            if (!opaque) {
                const int a = qAlpha(p);
                if (premultiplied) {
                    if (qMax(r, qMax(g, b)) <= a) {
                        r += 255 - a;
                        g += 255 - a;
                        b += 255 - a;
                    }
                } else {
                    r = (r * a + 255 * (255 - a) + 127) / 255;
                    g = (g * a + 255 * (255 - a) + 127) / 255;
                    b = (b * a + 255 * (255 - a) + 127) / 255;
                }
            }
            out[x] = uchar((r * 11 + g * 16 + b * 5) / 32);
        }
    }
    return grey;
}

QImage GreyPicture::scaled(const QImage& grey, QSize size)
{
    if (size == grey.size())
        return grey;
    if (size.width() >= grey.width() && size.height() >= grey.height())
        return enlarged(grey, size);
    return grey.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
