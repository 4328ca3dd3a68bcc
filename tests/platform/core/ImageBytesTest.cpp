/*
 * Checks that image formats are told by their leading bytes and that decode() gives a null image
 * for bytes it cannot read. Sample pictures are made on the spot by encoded(), which lets Qt write
 * a small image in the wanted format.
 */
#include "platform/core/ImageBytes.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {
QByteArray encoded(const char* format)
{
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
}

TEST(ImageBytes, RecognisesTheCommonFormatsBySignature)
{
    // Rows with a length hold zero bytes, at which a plain C string would end. RIFF alone does not
    // decide: WEBP from byte 8 on makes it webp, WAVE in the same place gives an empty format. Cut
    // signatures give an empty one too.
    const struct {
        QByteArray bytes;
        QByteArray format;
    } cases[] = {
        { encoded("PNG"), "png" },
        { encoded("JPEG"), "jpeg" },
        { encoded("BMP"), "bmp" },
        { QByteArray("GIF89a") + QByteArray(20, '\0'), "gif" },
        { QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), "webp" },
        { encoded("TIFF"), "tiff" },
        { QByteArray("MM\0*\0\0\0\x08", 8), "tiff" },
        { QByteArray("II*"), "" },
        { QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16), "" },
        { QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), "" },
        { QByteArray(), "" },
        { QByteArray("\x89PN"), "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageBytes::formatOf(c.bytes), c.format) << c.bytes.left(12).toHex().constData();
}

TEST(ImageBytes, DecodesPicturesAndRefusesOtherBytes)
{
    for (const char* format : { "PNG", "JPEG", "BMP", "TIFF" }) {
        const QImage image = ImageBytes::decode(encoded(format));
        ASSERT_FALSE(image.isNull()) << format;
        EXPECT_EQ(image.size(), QSize(7, 5)) << format;
    }
    EXPECT_TRUE(ImageBytes::decode(QByteArray("not an image")).isNull());
    // A PNG signature over broken data is no image either.
    EXPECT_TRUE(ImageBytes::decode(encoded("PNG").left(20)).isNull());
}
