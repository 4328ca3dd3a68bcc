#pragma once

#include "platform/core/WordLines.h"

#include <QList>

// The order and joins of a selection's lines once their readings are
// settled (after PlainReadingFloor): no word is read otherwise, none is
// dropped.
//
// - A number alone on a row, with a line of text beside it to its right
//   on that row within a few letters' height, is that line's number (a
//   numbered list): the two go out as one line. A column of numbers (a
//   gutter of line numbers) reaches as far as lines of one window stand
//   apart, measured to the least indented line it numbers.
// - Lines one above the other that share some of their width (lines of
//   one column) go out top to bottom; otherwise lines go in the order of
//   the engine's plain reading of the selection (its columns one after
//   another, as the engine parts them), a line it does not read just
//   after the line before it.
class ReadingOrder {
public:
    using Line = WordLines::Line;

    // `lines`: the lines to send, in the order the choice sends them;
    // `plain`: the plain reading's lines as the engine read them
    // (WordLines::asRead), boxes in one space.
    static QList<Line> of(const QList<Line>& lines, const QList<Line>& plain);

    // A number alone stands at most this many times its height from the
    // line it numbers.
    static constexpr int kNumberGap = 4;
};
