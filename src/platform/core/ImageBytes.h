#pragma once

#include <QByteArray>
#include <QImage>

// Decodes the bytes of an image file (a picture sent by a server, a
// downloaded avatar). The common formats are recognised by their signature
// and read by their own decoder; only bytes of another kind make Qt ask
// every image plugin, which loads them all with their codec libraries.
namespace ImageBytes {
// "png", "jpeg", "gif", "bmp", "webp" or "tiff"; empty for anything else.
QByteArray formatOf(const QByteArray& bytes);
// A null image when the bytes are no image.
QImage decode(const QByteArray& bytes);
}
