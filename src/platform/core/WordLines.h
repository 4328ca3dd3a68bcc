#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

// The lines a user reads, made of the words a text engine read.
//
// The engine reads a sidebar's item and the content beside it as one line;
// they lie on papers of different levels and are two lines, each in its
// own column: where that happens, the lines are read column by column (the
// lines on one paper level), left to right. A line of marks alone ("|", a window's buttons
// read as "[o}[x]"), or of marks and letters the engine is unsure of
// ("-O~xXx"), is no line.
class WordLines {
public:
    struct Word {
        QString text;
        // In the pixels of the picture read.
        QRect box;
        // 0 to 1.
        double confidence = 0;
        // The level of the paper the word lies on; -1 when not known.
        int paperLevel = -1;
        // Whether the engine starts a line with this word.
        bool startsLine = false;
        // Whether the engine found the word in its dictionary.
        bool known = false;
        // The paper the word lies on (an area of one level: a window's body,
        // a sidebar, a button), an index of the picture's papers; -1 when
        // not known.
        int paper = -1;
    };
    struct Line {
        // The words, one blank between two.
        QString text;
        QRect box;
        // The words' mean confidence.
        double confidence = 0;
        // The words, left to right.
        std::vector<Word> words;
    };

    // The lines of the words, in the order the engine read them; those
    // that are no text (see isNoText) left out unless asked for.
    // `between` tells whether the row between two words' boxes crosses a
    // paper neither lies on (a band of desktop between windows side by
    // side); without it, no line is parted there.
    enum class NoText { LeftOut, Kept };
    using Between = std::function<bool(const QRect& left, const QRect& right)>;
    static QList<Line> of(const std::vector<Word>& words, NoText noText = NoText::LeftOut, const Between& between = {});
    // The engine's own lines of the words, as it read them, none parted or
    // left out.
    static QList<Line> asRead(const std::vector<Word>& words);
    // A line of the words, left to right, its confidence their mean.
    static Line lineOf(std::vector<Word> words);

    // Whether a line read is no text to translate: no two letters or
    // digits in a row and fewer of them than marks ("|", "[o}[x]"; "OK",
    // "5", "I." and "a b" are text), or a line the engine is unsure of with
    // one mark or more to every two letters ("-O~xXx").
    static bool isNoText(const QString& line, double confidence);
    // How many pixels two spans share (negative: the gap between them).
    static int overlap(int aFirst, int aLast, int bFirst, int bLast);
    // Two boxes lie on one line: they share half the lower one's height.
    static bool onOneLine(const QRect& a, const QRect& b);
    // Two words' boxes are readings of one place: on one line, sharing a
    // fifth of the narrower one's width (two readings' boxes of a short
    // word may stand a few pixels apart; neighbouring words share none or
    // one or two pixels).
    static bool samePlace(const QRect& a, const QRect& b);
    // The letters and digits of a text; whether it holds one.
    static qsizetype lettersOf(const QString& text);
    static bool hasLetterOrDigit(const QString& text);

    // Below this confidence, a line that is a third marks is a reading of
    // something that is no text; below kGuess, a word apart from the rest
    // of its line at one of its ends is.
    static constexpr double kUnsure = 0.5;
    static constexpr double kGuess = 0.25;
    // Words on papers side by side whose levels differ this much are in
    // columns of their own (a sidebar beside content; a toolbar's buttons,
    // a list's selected row, are shades of one paper).
    static constexpr int kOtherColumn = 48;
    // Words on one row on different papers, another between them, further
    // apart than this many times their height are in windows side by side;
    // closer, they may be a list's columns or a row of buttons.
    static constexpr int kWindowsApart = 6;
};
