#pragma once

#include <QList>
#include <QStringList>

// How a reading of some lines of text compares with the lines themselves:
// the lines' first letters lost, the words read wrong or not at all, the
// words read where there were none (stray marks), the punctuation marks
// read otherwise than drawn (dropped, read as another character, or read
// where none was drawn), and the lines read that are no drawn line's
// reading (stray lines); beside them, the drawn lines read exactly as drawn
// (whole), those the reading leaves out entirely (lost: not even half of
// the line is found anywhere in the text read, in one line or across the
// end of one and the start of the next), and those read only as part of one
// line with another drawn line (merged with a neighbour).
struct ReadingScore {
    int linesWhole = 0;
    int linesLost = 0;
    int lettersLost = 0;
    int wordsWrong = 0;
    int strayMarks = 0;
    int punctuation = 0;
    int strayLines = 0;
    int linesMerged = 0;

    // Errors of any kind, the figure two readings of one picture compare by.
    int errors() const { return lettersLost + wordsWrong + strayMarks + punctuation + strayLines; }

    static ReadingScore of(const QStringList& expected, const QStringList& read);
    // Per drawn line, the fewest edits of its characters that give one of
    // the read lines (the nearest): 0 when it is read whole.
    static QList<int> lineDistances(const QStringList& expected, const QStringList& read);
    // The drawn lines the reading does not read on its own (no read line is
    // within half the line's length in edits), in their order: lines merged
    // with a neighbour, and lines lost, a stricter count than linesLost's
    // (which finds a line in pieces of the whole text read): left out, split
    // in two, or read with more than half of it wrong.
    static QStringList linesLostOrMerged(const QStringList& expected, const QStringList& read);
    // The read line that holds drawn line `line` merged with a neighbour (as
    // linesMerged counts it); empty when it does not.
    static QString mergedInto(const QStringList& expected, qsizetype line, const QStringList& read);
    ReadingScore& operator+=(const ReadingScore& other);
};
