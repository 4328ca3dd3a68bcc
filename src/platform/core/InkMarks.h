#pragma once

#include <QImage>
#include <QRect>
#include <vector>

class PaperMap;

// The marks of a picture of dark ink on white (see InkPicture): its
// separate groups of dark pixels, each lying on one paper. Some are no
// text, and the engine would read them as letters or lines of their own,
// or take the letter they touch for part of them; clearNonText() paints
// them white:
// - thin straight lines: frames, separators, table rules, underlines, a
//   seam between two papers (text they cross or touch keeps its strokes);
// - bands of desktop along the picture's edges too narrow to be a paper of
//   their own: runs of whole lines from an edge that are all ink, longer
//   than letters are tall or reaching past every other mark along that
//   edge (a tight pick's first letter reaches no further than the rest);
// - a terminal's cursor: a solid block or the outline of one, a letter's
//   cell in size, that no letter is;
// - the marks of a paper that holds no text (an icon's outline, a dash,
//   specks on a desktop): text is at least two letter-like marks side by
//   side.
class InkMarks {
public:
    struct Mark {
        QRect bounds;
        int pixels = 0;
        int paper = -1;
    };

    InkMarks(const QImage& ink, const PaperMap& papers);

    const std::vector<Mark>& marks() const { return m_marks; }
    // The usual height of the marks shaped like letters (for most text,
    // that of its small letters); 0 when there are none.
    int letterHeight() const { return m_letterHeight; }

    // Paints white what is no text, in the picture the marks were found in.
    void clearNonText(QImage& ink) const;

    // Pixels darker than this are ink.
    static constexpr int kInk = 128;

private:
    bool isLetterShaped(const Mark& mark) const;
    bool isCursor(const Mark& mark, const QImage& ink) const;
    void clearLines(QImage& ink) const;
    void clearEdgeBands(QImage& ink) const;

    std::vector<Mark> m_marks;
    // Per pixel, the index of its mark, or -1.
    std::vector<int> m_markOf;
    int m_letterHeight = 0;
};
