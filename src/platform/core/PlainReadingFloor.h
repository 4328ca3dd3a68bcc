#pragma once

#include "platform/core/WordLines.h"

#include <QList>

// The last step of a selection's recognition: the engine's plain reading
// of the selection (as it is, see TesseractRecognizer) is a floor the
// lines sent never fall below.
//
// A floor line is a line of the plain reading the engine is fairly sure
// of. The chosen lines (see ReadingChoice) that its words lie on are
// weighed against it: they stand when one chosen line (or chosen lines on
// rows of their own together, or in columns on papers of their own each,
// a sidebar beside its content) keeps every word of it the engine is
// fairly sure of and the marks at its words' ends, and, where the two
// read other letters, reads no fewer words known, no more read wrong
// (characters of Chinese and Japanese count as words), splits no word
// the plain reading reads whole and adds no unknown word where the plain
// reading reads nothing, amid it or a blank from its ends. Otherwise (a
// chosen line run over several floor lines, a floor line parted, a floor
// line no chosen line finds) the floor lines of the place go out instead,
// with the words only the chosen lines found beside them as lines of
// their own. Chosen lines where the plain reading finds no line stand as
// they are; icons and words far from the rest where the plain reading
// reads nothing, or where it reads another line and the chosen reading is
// unsure of them, are no part of a line that stands on a floor line, and
// such a line is parted where its words stand far apart on papers of
// other levels.
class PlainReadingFloor {
public:
    using Line = WordLines::Line;
    using Word = WordLines::Word;

    // `chosen`: the lines the choice sends; `plain`: the plain reading's
    // lines as the engine read them (WordLines::asRead), boxes in one space.
    // The lines to send, in the chosen lines' order, each floor line no
    // chosen line finds after the line that holds the floor line before it.
    static QList<Line> of(const QList<Line>& chosen, const QList<Line>& plain);

    // A floor line's words are on average this sure.
    static constexpr double kFair = 0.5;
    // Words the engine has no idea of (below this) are no reading.
    static constexpr double kNoIdea = 0.1;
    // Words more than this many times as tall as their line's letters are
    // icons (or boxes the engine drew across rows): they are neither
    // weighed nor do they tie lines together.
    static constexpr double kIcon = 2.0;
    // Words on papers of other levels further apart than this many times
    // their line's letters' height are lines of their own.
    static constexpr int kPapersApart = 6;
};
