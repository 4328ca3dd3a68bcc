#include "platform/core/ImageBytes.h"

#include <QBuffer>
#include <QImageReader>

namespace ImageBytes {

QByteArray formatOf(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (bytes.startsWith("\xff\xd8\xff"))
        return "jpeg";
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return "gif";
    if (bytes.startsWith("BM") && bytes.size() >= 14)
        return "bmp";
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return "webp";
    if (bytes.startsWith(QByteArrayView("II*\0", 4)) || bytes.startsWith(QByteArrayView("MM\0*", 4)))
        return "tiff";
    return {};
}

QImage decode(const QByteArray& bytes)
{
    const QByteArray format = formatOf(bytes);
    if (format.isEmpty())
        return QImage::fromData(bytes);
    // Without detection the reader takes the format's own decoder (built in,
    // or the one plugin for it) instead of asking every plugin first.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    // A file whose signature misleads is still read if any decoder can.
    return image.isNull() ? QImage::fromData(bytes) : image;
}

}
