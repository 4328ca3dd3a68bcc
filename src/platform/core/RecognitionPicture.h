#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <memory>

class PaperMap;

// A picture made ready for the text engine. The engine reads dark text on
// white best; it reads one level of ink against one level of paper, drops
// a glyph that touches the edge of what it reads or a band beside it,
// reads marks outside the text as lines of their own and misreads text
// whose letters are only a few pixels high. So every area of the picture
// is read against its own paper (see PaperMap: a header, a sidebar, a
// status bar, the body of a window, a band of desktop): each pixel is made
// dark by how far it stands from that paper (InkPicture), so the text of
// every area comes out dark on white and every flat area white; the marks
// that are no text (lines, a cursor, bands too narrow to be a paper, specks
// on a paper without text) are cleared (InkMarks). The picture is then cut
// to its ink, scaled up when its text is small and set on a margin of
// white. No area of the selection that holds text is left out.
class RecognitionPicture {
public:
    explicit RecognitionPicture(const QImage& source);
    ~RecognitionPicture();
    RecognitionPicture(const RecognitionPicture&) = delete;
    RecognitionPicture& operator=(const RecognitionPicture&) = delete;

    bool isNull() const { return m_image.isNull(); }
    // Grey, one byte a pixel: what the engine reads.
    const QImage& image() const { return m_image; }
    // Where the whole source picture lies in image()'s pixels, at the scale
    // it is read at: a box the engine finds in image() maps back to the
    // source through it. It reaches past image() where the source has no
    // ink.
    QRect area() const { return m_area; }
    // Pixels of image() per pixel of the source.
    double scale() const { return m_scale; }
    // The level of the paper that most of the ink inside a box of image()
    // lies on; -1 when the box holds no ink. Text on papers of different
    // levels (a sidebar's item and the content beside it) is not one line.
    int paperLevelOf(const QRect& box) const;
    // The paper that most of the ink inside a box of image() lies on, an
    // index of the picture's papers (areas of one level: a window's body, a
    // button, a band of desktop), and its level; -1 for both when the box
    // holds no ink.
    struct Paper {
        int index = -1;
        int level = -1;
    };
    Paper paperOf(const QRect& box) const;
    // The parts of a selection that holds windows side by side: the selection
    // cut again and again along bands that cross no ink and no paper that
    // holds ink, but for the paper around the rest (the desktop between
    // windows) away from its own ink, each part the box of what a cut may not
    // cross in one cell of those cuts. `image` is the part in image()'s
    // pixels; `source` the cell around it in the source's, up to a few pixels
    // beyond it; row after row, each from left to right. A selection of one
    // window has one part; one smaller than a screen has none: it is read
    // whole.
    struct Part {
        QRect image;
        QRect source;
    };
    QList<Part> parts() const;
    // Whether the row between two boxes of image() on one line, the first
    // left of the second, crosses the flat area of a paper neither box lies
    // on (a band of desktop between windows side by side).
    bool otherPaperBetween(const QRect& left, const QRect& right) const;

private:
    // A box of image() in the source's pixels, within the source.
    QRect inSource(const QRect& box) const;

    QImage m_image;
    // The source's ink, and its papers.
    QImage m_ink;
    std::unique_ptr<PaperMap> m_papers;
    QRect m_area;
    double m_scale = 1;
    int m_letterHeight = 0;
};
