#pragma once

#include <QImage>
#include <QRect>

// A picture made ready for the text engine. The engine reads dark text on
// light paper best, drops glyphs that touch the edge of what it reads and
// misreads text whose letters are only a few pixels high, so the picture is
// made grey, turned dark on light when most of it is dark, cleared of a thin
// frame line along its edges, scaled up when its text is small and set on a
// margin of its own light paper. The paper is
// decided from the whole picture, never from its border alone: a region
// whose edges show a dark desktop around a light window still gets light
// paper.
class RecognitionPicture {
public:
    explicit RecognitionPicture(const QImage& source);

    bool isNull() const { return m_image.isNull(); }
    // Grey, one byte a pixel: what the engine reads.
    const QImage& image() const { return m_image; }
    // Where the source picture lies inside image().
    QRect area() const { return m_area; }
    // Pixels of image() per pixel of the source.
    double scale() const { return m_scale; }
    // Whether the source's light and dark were swapped.
    bool inverted() const { return m_inverted; }

    // The grey level that splits a grey picture's levels into its two
    // clearest groups (paper and ink).
    static int splitLevel(const QImage& grey);
    // The usual height in pixels of the separate marks (letters, mostly)
    // darker than `split` in a grey picture; 0 when it has none.
    static int markHeight(const QImage& grey, int split);

private:
    QImage m_image;
    QRect m_area;
    double m_scale = 1;
    bool m_inverted = false;
};
