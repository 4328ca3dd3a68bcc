#pragma once

#include <QImage>
#include <QRect>

// A picture made ready for the text engine. The engine reads dark text on
// light paper best, drops glyphs that touch the edge of what it reads or a
// band of another colour, reads marks outside the text as lines of their
// own and misreads text whose letters are only a few pixels high. So the
// picture is made grey and cut to the area that holds its text (without the
// bands of desktop, frame or panel along its edges, whatever their width;
// see TextAreaFinder); that area is turned dark on light when most of it is
// dark, cleared of a thin frame line along its edges, scaled up when its
// text is small and set on a margin of its own light paper. The paper is
// decided from the whole of that area, never from its border alone.
class RecognitionPicture {
public:
    explicit RecognitionPicture(const QImage& source);

    bool isNull() const { return m_image.isNull(); }
    // Grey, one byte a pixel: what the engine reads.
    const QImage& image() const { return m_image; }
    // Where the whole source picture lies in image()'s pixels, at the scale
    // it is read at: a box the engine finds in image() maps back to the
    // source through it. It reaches past image() where bands were cut off.
    QRect area() const { return m_area; }
    // The part of the source that image() shows (source pixels).
    QRect textArea() const { return m_textArea; }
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
    QRect m_textArea;
    double m_scale = 1;
    bool m_inverted = false;
};
