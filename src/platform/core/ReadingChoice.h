#pragma once

#include "platform/core/WordLines.h"

#include <QList>

// The lines of a selection from two readings of it by the engine: of the
// picture made ready for it (see RecognitionPicture) and of the selection
// as it is (the plain reading), their boxes in one space. The preparation
// finds lines the plain picture hides (light text on a dark sidebar, a
// letter beside a cursor) and can read a line worse (a bold heading, an
// icon beside a word), so neither reading is kept whole: per place, the
// better-founded one is.
//
// Lines of the two readings that lie on one another are paired, and so are
// their words (a word the engine read twice keeps its better-founded
// reading): each place keeps the prepared reading unless the plain one is
// better founded by a lead and about as sure, or the two differ only where
// the preparation blurs what the plain picture shows as drawn (a dollar
// sign's bar, read as an s; a monospace l read as two letters the engine is
// no surer of). Marks beside words that the plain reading reads alone, icons
// (words twice as tall as the line's letters, a few letters both readings
// are unsure of or that lie on a paper of their own, or read as other
// letters by each apart from the line's words: a window's buttons), marks
// where the plain reading has no idea what it sees, unsure marks further
// from the line's words than a blank, and a few letters only the prepared
// reading finds and is unsure of are left out, unless they stand a blank
// from a word of the line the engine is fairly sure of, no taller than its
// letters (an option after a command). A word only the plain reading finds
// is kept when the engine is sure of it (the surer where the preparation
// cleared its ink as no text), in the line beside it, unless that line's
// sure letters stand half as tall again as the word's line: two rows the
// preparation read as one (a list's picked row), and the word stays a line
// of its own. Prepared lines of one paper that the
// plain reading reads as one line are one. A line only one reading finds is
// kept unless it is no text: marks alone, no two letters or digits in a row,
// a few unsure letters beside a title on its row (a window's buttons); short
// unsure words both readings find (glyphs of another script) are no line
// either.
class ReadingChoice {
public:
    using Line = WordLines::Line;
    using Word = WordLines::Word;

    // The lines, in the prepared reading's order, each line found only by
    // the plain reading after the line read before it there.
    static QList<Line> of(const QList<Line>& prepared, const QList<Line>& plain);

    // How well a reading of a word is founded: its letters and digits,
    // each whole when the engine knows the word, else by its confidence.
    static double foundation(const Word& word);

    // A word only the plain reading finds, holding a letter or digit, is
    // kept from this confidence on; where the prepared picture shows no
    // ink under it (its marks were cleared as no text: a band of desktop, a
    // cursor), from the second.
    static constexpr double kSure = 0.5;
    static constexpr double kSureWithoutInk = 0.8;
    // A word only the prepared reading finds is left out when the engine is
    // unsure of its few letters (an icon, a window's buttons read as "Be"),
    // or has no idea what it is.
    static constexpr double kNoIdea = 0.1;
    // How much better founded the plain reading of a place must be to be
    // kept: a letter's worth (two readings of the same letters go by the
    // prepared one, its marks included).
    static constexpr double kLead = 1.0;
    // ... and the engine no less sure of it than by this much (a prompt's
    // "$" is no "si").
    static constexpr double kLessSure = 0.15;
    // A line needs a word the engine is this sure of.
    static constexpr double kFairlySure = 0.7;
    // What a word the engine's dictionary holds adds to its confidence.
    static constexpr double kKnownBonus = 0.25;
};
