#include "network/FImageEncoding.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtMath>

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
    return double(kTiffThreshold) / double(tiffSize);
}

int FImageEncoding::jpegQuality(double factor)
{
    return qBound(0, qRound(factor * 100.0), 100);
}

std::optional<QByteArray> FImageEncoding::jpegData(const QImage& image, double factor)
{
    if (image.isNull())
        return std::nullopt;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpegQuality(factor));
    if (!writer.write(image) || buffer.data().isEmpty())
        return std::nullopt;
    return buffer.data();
}
