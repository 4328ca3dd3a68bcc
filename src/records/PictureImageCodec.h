#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

// Pictures as the picture history keeps them: the picture's uncompressed
// TIFF form, Base64 in 64-character lines.
namespace PictureImageCodec {
// TIFF bytes of the picture (uncompressed); none for a null picture.
std::optional<QByteArray> tiffData(const QImage& image);
// The record text of a picture; none when it has no TIFF form.
std::optional<QString> encode(const QImage& image);
// The picture of a record text (characters outside Base64 skipped); a null
// picture when the text holds no picture.
QImage decode(const QString& text);
// The picture of a reply's "pasteImg": strict Base64; none when the text
// is not Base64 or holds no picture.
std::optional<QImage> decodeStrict(const QString& text);
// PNG bytes; empty for a null picture.
QByteArray png(const QImage& image);
}
