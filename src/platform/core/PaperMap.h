#pragma once

#include <QImage>
#include <QRect>
#include <map>
#include <vector>

// The papers of a grey picture of the screen, and the paper every pixel
// lies on. A selection may hold several papers: a desktop band beside a
// window, a header over a body, a sidebar beside content, a status bar, a
// table's tinted row, a chat bubble, a window's empty lower part; the text
// of each is read against its own paper.
//
// A paper is a flat area: pixels whose 5 by 5 neighbourhood is all one
// level (within kSameLevel) and that join into an area thick enough to
// hold a 9 by 9 square of that level (at the picture's edge, the part of
// one inside it). Strokes of even large bold letters are thinner than
// that, so no letter is taken for a paper; a cursor block of a large font
// or a band of desktop five pixels wide is thick enough and is a paper of
// its own, so its pixels read as empty paper. Pixels within two of a
// paper's flat pixels are that paper (they are its level).
//
// The pixels left over (letters, the paper in the narrow gaps between and
// inside them, seams and lines between papers) form connected groups, and
// each group lies on the paper beside it that it goes on from most: where
// a pixel of the group and the paper pixel beside it are of one level. A
// line of text is on the paper between and around its letters, even where
// its first letter touches a cursor block or a band of desktop the colour
// of its ink; the white title of a shaded title bar is on the bar, not on
// the white body below it. Where that does not decide, the group lies on
// the paper whose level most of its pixels are, else on the one it touches
// most. A letter beside two papers lies on the paper its neighbours on its
// line lie on, where it touches that one too. A group with no paper beside
// it (a picture without any flat area) is on a paper of its own, its most
// common level.
class PaperMap {
public:
    struct Paper {
        // The paper's grey level (the mean of its flat pixels).
        int level = 255;
    };

    // `grey`: one byte a pixel (QImage::Format_Grayscale8).
    explicit PaperMap(const QImage& grey);

    const std::vector<Paper>& papers() const { return m_papers; }
    // The paper the pixel lies on: an index into papers().
    int paperAt(int x, int y) const { return m_paperOf[index(x, y)]; }
    // Whether the pixel is part of its paper's flat area, where nothing is
    // drawn.
    bool isPaper(int x, int y) const { return m_isPaper[index(x, y)] != 0; }
    // The level of the paper where the pixel lies: its own level on the
    // paper's flat area, else the level of the paper's pixels nearest it
    // (a paper may shade from one level to another, as a title bar does).
    int paperLevelAt(int x, int y) const { return m_localLevel[index(x, y)]; }

    // Levels this close count as one.
    static constexpr int kSameLevel = 8;

private:
    // A pixel's place in the picture, row by row.
    using Index = quint32;
    // A paper's pixels beside a group: how many, and how many of them are
    // of the level of the group's pixel they touch.
    struct Touch {
        int sameLevel = 0;
        int pixels = 0;
    };
    struct Group {
        QRect bounds;
        std::map<int, Touch> touching;
        int paper = -1;
        // Its index among the letters that wait for their neighbours; -1
        // when it is no such letter.
        int letter = -1;
    };

    size_t index(int x, int y) const { return size_t(y) * size_t(m_width) + size_t(x); }
    // The group's pixels lie on the paper.
    // `levels`: the picture's, row after row.
    void place(const std::vector<uchar>& levels, const std::vector<Index>& group, int paper);
    void spreadPaperLevel(const std::vector<uchar>& levels, const std::vector<Index>& group, int paper);

    int m_width = 0;
    int m_height = 0;
    std::vector<Paper> m_papers;
    std::vector<int> m_paperOf;
    std::vector<uchar> m_isPaper;
    std::vector<uchar> m_localLevel;
    std::vector<uchar> m_reached;
    std::vector<Index> m_queue;
};
