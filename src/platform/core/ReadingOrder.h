#pragma once

#include "platform/core/WordLines.h"

#include <QList>

// The order and joins of a selection's lines once their readings are
// settled (after PlainReadingFloor): no word is read otherwise, none is
// dropped.
//
// - A number alone on a row, with a line of text beside it to its right
//   on that row within a few letters' height, is that line's number (a
//   gutter of line numbers, a numbered list): the two go out as one line.
// - Lines one above the other that share some of their width (lines of
//   one column) go out top to bottom; lines of other columns keep the
//   order the engine read them in.
class ReadingOrder {
public:
    using Line = WordLines::Line;

    static QList<Line> of(const QList<Line>& lines);

    // A number stands at most this many times its height from the line it
    // numbers.
    static constexpr int kNumberGap = 4;
};
