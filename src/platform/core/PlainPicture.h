#pragma once

#include <QImage>
#include <QRect>

// The selection as it is, grey, for the engine's own reading beside the
// prepared one (see RecognitionPicture): nothing cleared or turned, only
// scaled as the prepared picture is and set on a margin of the level most
// of its edge has, so that a letter at its edge is read as the engine
// reads one inside.
class PlainPicture {
public:
    // `grey`: one byte a pixel; `scale`: pixels read per pixel of it.
    PlainPicture(const QImage& grey, double scale);

    bool isNull() const { return m_image.isNull(); }
    const QImage& image() const { return m_image; }
    // Where the source lies in image()'s pixels.
    QRect area() const { return m_area; }

    // White paper of this many pixels, or of the edge's level, lies around
    // the picture read.
    static constexpr int kMargin = 16;

private:
    QImage m_image;
    QRect m_area;
};
