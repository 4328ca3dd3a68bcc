#pragma once

#include <QFont>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// Where the translated labels lie over a picture of recognised lines, and
// at what size their text is drawn, so that every label shows its whole
// translation however short its line is ("OK" translated as "译：OK").
//
// A label covers its line at least. When its text needs more room, the
// label grows past its line, into the room beside it, and stays inside the
// picture: first on one line at the full size, then on more lines (up to
// kMostLines), then the same at smaller sizes down to kSmallestPixelSize.
// Each form is placed as near the line's middle as it can lie without
// covering more of another line or of a label placed before it than its own
// line already does, and with its text clear of what the picture's owner
// draws over it (a frame along its edges, say): the text then moves off the
// line's middle, and the label still covers the line. The first form that
// finds such a place is taken. Where none does, the form and place that
// cover the least of the others and hide the least of the text are. A text
// that takes more than the picture's width in every form is wrapped across
// that width at the smallest size, and cut at the picture's bottom only
// where the picture cannot hold it.
//
// Points, origin at the picture's top-left corner.
class LabelLayout {
public:
    // One recognised line: the rectangle its label covers at least, and its
    // translation, or none for a line that was not translated (its text
    // stays visible, so labels keep off it too).
    struct Line {
        QRect rect;
        QString text;
        bool untranslated = false;
    };
    // Where a line's label lies, where its text is drawn inside it (centred
    // in that box, from its top, kPadding in from its sides) and in what
    // font; an untranslated line keeps its own rectangle and has no text.
    struct Placed {
        QRect rect;
        QRect textRect;
        QFont font;
        QString text;
        bool untranslated = false;
    };

    // `font` gives the family and style of the labels' text; `hidden` are
    // the parts of the picture drawn over when it is shown.
    LabelLayout(const QSize& picture, const QFont& font, const QList<QRect>& hidden = {});

    // One entry per line, in the lines' order, each placed after those
    // before it.
    QList<Placed> place(const QList<Line>& lines) const;

    // The area around a label's text, on either side.
    static constexpr int kPadding = 2;
    // The text's size where there is room, and the smallest it gets.
    static constexpr int kPixelSize = 9;
    static constexpr int kSmallestPixelSize = 7;
    // The most lines a label's text is wrapped to while it finds room.
    static constexpr int kMostLines = 4;

private:
    struct Choice;
    Placed placeOne(const Line& line, const QList<QRect>& others) const;
    // The best place of a text box of `size` for the line `own`, if it fits
    // in the picture, compared with `best` by how much of `others` its
    // label covers, how much of the box is hidden and how far it lies from
    // the line's middle.
    void tryPlaces(const QRect& own, const QSize& size, const QList<QRect>& others, int rank, const QFont& font,
        Choice& best) const;
    QFont fontOf(int pixelSize) const;

    QSize m_picture;
    QFont m_font;
    QList<QRect> m_hidden;
};
