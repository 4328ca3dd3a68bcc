#include "platform/core/QrImage.h"

#include <qrencode.h>

namespace QrImage {

QList<QList<bool>> modules(const QByteArray& utf8)
{
    if (utf8.isEmpty())
        return {};
    QRcode* code = QRcode_encodeData(
        int(utf8.size()), reinterpret_cast<const unsigned char*>(utf8.constData()), 0, QR_ECLEVEL_L);
    if (!code)
        return {};
    const int inner = code->width;
    const int width = inner + 2 * kQuietZone;
    QList<QList<bool>> out(width, QList<bool>(width, false));
    for (int y = 0; y < inner; ++y)
        for (int x = 0; x < inner; ++x)
            out[y + kQuietZone][x + kQuietZone] = code->data[y * inner + x] & 1;
    QRcode_free(code);
    return out;
}

QImage make(const QByteArray& utf8, int side)
{
    const QList<QList<bool>> grid = modules(utf8);
    const int w = int(grid.size());
    if (w == 0 || side < w)
        return QImage();
    // The picture is exactly side pixels wide; pixel x shows module
    // floor(x * w / side), so blocks differ by at most one pixel when the
    // side is not a multiple of the module count.
    QImage image(side, side, QImage::Format_Grayscale8);
    if (image.isNull())
        return QImage();
    for (int y = 0; y < side; ++y) {
        uchar* line = image.scanLine(y);
        const QList<bool>& row = grid[std::min(w - 1, int(qint64(y) * w / side))];
        for (int x = 0; x < side; ++x)
            line[x] = row[std::min(w - 1, int(qint64(x) * w / side))] ? 0 : 255;
    }
    return image;
}

}
