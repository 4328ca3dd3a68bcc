#pragma once

#include <QImage>
#include <QList>
#include <QRect>

// The selection as the engine reads it alone (grey, at its own size, as
// it is) for the second reading beside the prepared one, with the lines
// the prepared reading is already sure of covered by the paper around
// them, so that the engine reads only the rest again.
namespace PlainPicture {
// `grey`: one byte a pixel; `lines`: boxes in its pixels. Each box is
// filled with the level most pixels along its edge have.
QImage covered(const QImage& grey, const QList<QRect>& lines);
}
