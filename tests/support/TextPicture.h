#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <optional>

// A picture of text for the text recogniser and for pictures that must
// show some text: lines of one font in one colour on plain paper.
//
// The lines start at firstBaseline, left-aligned, one baseline every pitch
// pixels, or they are centred as a block on the paper, one line height
// apart. The paper covers the whole picture unless a paper rectangle is
// given, with the background around it.
struct TextPicture {
    QStringList lines {};
    QSize size {};
    QString family = QStringLiteral("Noto Sans CJK SC"); // empty: the application's font
    int pixelSize = 26; // 0: the font's own size
    QColor ink = QColor(30, 30, 30);
    QColor paper = Qt::white;
    QImage::Format format = QImage::Format_RGB32;
    bool antialiased = true;
    bool centred = false;
    // Left-aligned lines: (20, 20 + pixelSize) unless set.
    std::optional<QPointF> firstBaseline {};
    // Baseline to baseline: 0 is pixelSize + 14 for left-aligned lines and
    // the font's height for centred ones.
    int pitch = 0;
    // Left-aligned lines: each line moved left until its first inked pixel
    // column is the picture's first, as text that starts right at a
    // window's edge (the baseline's x is then not used).
    bool inkAtLeftEdge = false;
    // The paper's place in the picture (none: all of it) and the colour
    // around it.
    std::optional<QRect> paperRect {};
    QColor background = Qt::white;

    QFont font() const;
    // The font's metrics as the picture draws with them.
    QFontMetrics metrics() const;
    // The picture; inks, when given, gets each line's ink rectangle (centred
    // lines only).
    QImage render(QList<QRect>* inks = nullptr) const;
    // Where a line's first inked column is, from the point it is drawn at.
    int firstInk(const QString& line) const;

    // One line in black picked tightly: the picture's edges touch its ink
    // above, below and at its first letter, with `after` pixels of paper
    // past its end.
    static TextPicture tightLine(const QString& line, const QString& family, int pixelSize, int after = 0);
};
