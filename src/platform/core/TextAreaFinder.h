#pragma once

#include <QImage>
#include <QRect>

// Finds the part of a grey picture of the screen that holds its text: the
// picture without the bands of other colours that lie along its edges,
// whatever their width. A user's drag that starts a few pixels outside a
// window takes a band of the desktop along (or of a frame, a shadow, a
// panel); the engine reads the letters that touch such a band as part of
// it, and marks on it as lines of their own.
//
// A band is a run of whole rows or columns from an edge, nearly all of one
// level (a few stray marks on it are allowed), that ends where a part of
// another paper begins. Bands of several colours after one another (a
// desktop, then a window's frame) are all taken off. A run whose level is
// the same paper as the part inside it is no band: a picture's own margin
// stays.
class TextAreaFinder {
public:
    // The area, in the picture's pixels; the whole picture when it has no
    // band. A band shorter along its edge than `shortestBand` pixels stays
    // (a tight pick of one line starts at the stem of its first letter,
    // which is a run of one level as long as the picture is high).
    static QRect find(const QImage& grey, int shortestBand = 0);

    // Levels this close count as one colour.
    static constexpr int kSameLevel = 8;
};
