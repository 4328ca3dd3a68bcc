#pragma once

#include "support/RecognitionCase.h"
#include "support/TextPicture.h"

#include <QColor>
#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <QStringList>

// A window of text on a desktop, picked with a band of the desktop along
// some of the region's sides: a terminal with no inner border (its first
// letters right at the window's left and top edges, its rows touching) or
// a document window with a small inner border. A terminal may show its
// cursor in the row under the text: a block, or its outline as a terminal
// without the keyboard shows it, in the first column or after a prompt.
// A terminal may keep an inner border of its paper and have a frame
// drawn around it.
struct RecognitionCaseWindow {
    enum Side { Left = 1, Top = 2, Right = 4, Bottom = 8 };

    QStringList lines;
    QString family = QStringLiteral("DejaVu Sans Mono");
    bool terminal = true;
    int points = 10;
    QColor ink = QColor(20, 20, 20);
    QColor paper = Qt::white;
    QColor desktop = Qt::black;
    // The sides the band lies along, and its width in pixels (0: none).
    int sides = Left;
    int band = 8;
    bool cursor = false;
    bool hollowCursor = false;
    // Text before the cursor on its row ("$ ").
    QString prompt = {};
    // A terminal's inner border of paper, and the frame around the window.
    int inner = 0;
    int frame = 0;
    QColor frameColour = Qt::black;

    RecognitionCase render(const QString& name) const;
    // The drawing of the window on its desktop (without the cursor), and
    // where the window lies in it.
    TextPicture picture() const;
    QRect window() const;
    // The width of the longest of the lines in the font.
    static int widestLine(const QFontMetrics& metrics, const QStringList& lines);
};
