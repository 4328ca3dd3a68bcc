#pragma once

#include <QImage>
#include <QSize>

// Grey pictures of the screen, one byte a pixel, as the text engine reads
// them.
namespace GreyPicture {
// The picture's grey levels, laid over white paper where it is not opaque.
QImage onWhite(const QImage& source);
// The grey picture at another size: enlarged with bilinear smoothing on the
// calling thread, reduced smoothly.
QImage scaled(const QImage& grey, QSize size);
}
