// Reading X image pixels of any layout into opaque 0xffRRGGBB pictures.
#include "platform/core/ScreenPicture.h"

#include <QtEndian>
#include <X11/Xlib.h>
#include <bit>

namespace {

// One colour channel: where its bits sit in a pixel value and how far they
// reach, scaled to eight bits on reading.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    quint32 max = 0;

    // A zero mask leaves max at 0, which read() and the colour-mapped test in fromXImage rely on.
    // The early return also avoids a shift by 32, the count of trailing zeros in 0. For mask
    // 0xf800, shift is 11 and max 31.
    explicit Channel(unsigned long bits)
        : mask(quint32(bits))
    {
        if (mask == 0)
            return;
        shift = std::countr_zero(mask);
        max = mask >> shift;
    }
    quint32 read(quint32 pixel) const
    {
        if (max == 0)
            return 0;
        const quint32 value = (pixel & mask) >> shift;
        // Adding half of max rounds to nearest: with max 31, value 16 gives (4080 + 15) / 31 =
        // 132, and 31 gives 255.
        return max == 0xff ? value : (value * 255 + max / 2) / max;
    }
};

// The byte order is the image's, not the host's. Three-byte pixels are put together by hand, as no
// integer type has that size.
quint32 pixelAt(const uchar* p, int bytes, bool msbFirst)
{
    switch (bytes) {
    case 4:
        return msbFirst ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
    case 3:
        return msbFirst ? (quint32(p[0]) << 16) | (quint32(p[1]) << 8) | p[2]
                        : (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | p[0];
    case 2:
        return msbFirst ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
    default:
        return p[0];
    }
}

}

namespace ScreenPicture {

QImage fromXImage(const XImage* image, const QList<QRgb>& colourTable)
{
    if (!image || !image->data || image->format != ZPixmap || image->width <= 0 || image->height <= 0)
        return QImage();
    const int bits = image->bits_per_pixel;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return QImage();
    const int bytes = bits / 8;
    // A shorter stride would let the pixel loop read past the end of a row.
    if (image->bytes_per_line < image->width * bytes)
        return QImage();
    const bool msbFirst = image->byte_order == MSBFirst;
    const Channel red(image->red_mask);
    const Channel green(image->green_mask);
    const Channel blue(image->blue_mask);
    const bool mapped = red.max == 0 && green.max == 0 && blue.max == 0;
    if (mapped && colourTable.isEmpty())
        return QImage();
    // The masks apply to the pixel value after pixelAt has undone the byte order, so this shortcut
    // holds for both orders.
    const bool plain = bytes == 4 && red.mask == 0xff0000 && green.mask == 0xff00 && blue.mask == 0xff;

    QImage out(image->width, image->height, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    for (int y = 0; y < image->height; ++y) {
        // Widened before multiplying, so the offset of a low row in a large image cannot overflow
        // int.
        const auto* row = reinterpret_cast<const uchar*>(image->data) + qsizetype(y) * image->bytes_per_line;
        auto* target = reinterpret_cast<QRgb*>(out.scanLine(y));
        if (plain) {
            // The usual 24- and 32-bit layouts: only the fourth byte needs
            // setting.
            for (int x = 0; x < image->width; ++x)
                target[x] = pixelAt(row + x * 4, 4, msbFirst) | 0xff000000u;
            continue;
        }
        for (int x = 0; x < image->width; ++x) {
            const quint32 pixel = pixelAt(row + x * bytes, bytes, msbFirst);
            // A pixel value beyond the table becomes opaque black instead of reading out of
            // bounds.
            if (mapped)
                target[x] = pixel < quint32(colourTable.size()) ? (colourTable[pixel] | 0xff000000u) : 0xff000000u;
            else
                target[x] = qRgb(int(red.read(pixel)), int(green.read(pixel)), int(blue.read(pixel)));
        }
    }
    return out;
}

QImage opaque(QImage image)
{
    // Other formats come back unchanged, including those with real alpha.
    if (image.format() != QImage::Format_RGB32)
        return image;
    for (int y = 0; y < image.height(); ++y) {
        // The image is a by-value copy, and scanLine() detaches shared pixels, so the caller's
        // picture keeps its own bytes.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] |= 0xff000000u;
    }
    return image;
}

}
