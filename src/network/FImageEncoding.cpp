/*
 * Measures a picture, derives a JPEG quality from that size and encodes it, retrying within a byte
 * limit if one is given. A null picture measures 0, so it gets factor 1.0 and is turned away only
 * when encoding is tried.
 */
#include "network/FImageEncoding.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtMath>
#include <algorithm>
#include <cmath>

qint64 FImageEncoding::tiffSize(const QImage& image)
{
    if (image.isNull())
        return 0;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    writer.setCompression(0);
    if (writer.write(image))
        return buffer.size();
    // No TIFF writer: the uncompressed four-channel size and a small header.
    return qint64(image.width()) * image.height() * 4 + 8;
}

double FImageEncoding::compressionFactor(qint64 tiffSize)
{
    if (tiffSize <= kTiffThreshold)
        return 1.0;
    // A TIFF of 9,000,000 bytes gives 2,250,000 / 9,000,000 = 0.25, which jpegQuality turns into
    // 25.
    return double(kTiffThreshold) / double(tiffSize);
}

int FImageEncoding::jpegQuality(double factor)
{
    return qBound(0, qRound(factor * 100.0), 100);
}

namespace {
constexpr int kQualityStep = 10;
constexpr int kLowestQuality = 10;

std::optional<QByteArray> encodeJpeg(const QImage& image, int quality)
{
    if (image.isNull())
        return std::nullopt;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image) || buffer.data().isEmpty())
        return std::nullopt;
    return buffer.data();
}
}

std::optional<QByteArray> FImageEncoding::jpegData(const QImage& image, double factor)
{
    return encodeJpeg(image, jpegQuality(factor));
}

std::optional<QByteArray> FImageEncoding::jpegData(const QImage& image, double factor, qint64 maxBytes)
{
    int quality = jpegQuality(factor);
    std::optional<QByteArray> data = encodeJpeg(image, quality);
    QImage picture = image;
    // Each round either lowers the quality or shrinks the picture by a
    // tenth at least, so the bytes fall until they fit.
    while (data && maxBytes > 0 && data->size() > maxBytes) {
        // From 25 the quality goes to 15, then 10, and only then does the picture shrink. A start
        // below 10 is kept and shrinks at once.
        if (quality > kLowestQuality) {
            quality = std::max(kLowestQuality, quality - kQualityStep);
        } else {
            // Bytes follow area roughly, hence the square root: four times too large gives 0.95 *
            // 0.5 = 0.475 per side. The 0.9 cap keeps a near miss from shrinking too little.
            const double shrink = std::min(0.9, 0.95 * std::sqrt(double(maxBytes) / double(data->size())));
            const QSize smaller = (QSizeF(picture.size()) * shrink).toSize();
            if (smaller.width() < 1 || smaller.height() < 1)
                return std::nullopt;
            picture = picture.scaled(smaller, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        // A failed encoding empties data, which ends the loop and returns nothing.
        data = encodeJpeg(picture, quality);
    }
    return data;
}
