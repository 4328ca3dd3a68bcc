/*
 * Converts pictures through in-memory bytes: encode chains tiffData with
 * PictureHistoryModel::encodeImage, and decode goes back through decodeImage and
 * ImageBytes::decode. A step that yields nothing ends its chain with none or a null picture, so
 * callers test the result.
 */
#include "records/PictureImageCodec.h"

#include "platform/core/ImageBytes.h"
#include "records/PictureHistoryModel.h"

#include <QBuffer>
#include <QImageWriter>

namespace PictureImageCodec {

std::optional<QByteArray> tiffData(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    writer.setCompression(0);
    if (!writer.write(image))
        return std::nullopt;
    return bytes;
}

std::optional<QString> encode(const QImage& image)
{
    const std::optional<QByteArray> tiff = tiffData(image);
    if (!tiff)
        return std::nullopt;
    return PictureHistoryModel::encodeImage(*tiff);
}

QImage decode(const QString& text)
{
    const QByteArray bytes = PictureHistoryModel::decodeImage(text);
    if (bytes.isEmpty())
        return QImage();
    return ImageBytes::decode(bytes);
}

std::optional<QImage> decodeStrict(const QString& text)
{
    // AbortOnBase64DecodingErrors fails the whole text at the first character outside Base64, a
    // line break included. Text wrapped in lines is therefore refused here, though decode reads
    // it.
    const QByteArray::FromBase64Result result
        = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.isEmpty())
        return std::nullopt;
    const QImage image = ImageBytes::decode(result.decoded);
    if (image.isNull())
        return std::nullopt;
    return image;
}

QByteArray png(const QImage& image)
{
    if (image.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
}
