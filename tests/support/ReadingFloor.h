#pragma once

#include <QStringList>

// The rule that the program's recognition reads no line worse than the
// text engine's plain reading of the same picture (PlainEngineReading):
// each drawn line that the plain reading finds (nearer it than half its
// length) is found by the program too, with no more edits of its
// characters (ReadingScore::lineDistances): not lost, not merged with a
// neighbour, not read with fewer letters or with marks glued to it.
namespace ReadingFloor {
// A description of each drawn line the program reads worse than the plain
// reading ("line": program "read" (n edits), plain "read" (m edits));
// empty when it reads none worse.
QStringList linesReadWorse(const QStringList& expected, const QStringList& program, const QStringList& plain);
// A description of each drawn line the plain reading reads on its own
// (nearer it than half its length, in a line not a quarter and four
// characters longer than it) that the program does not: loses or
// reads only merged with a neighbour (ReadingScore::linesLostOrMerged);
// empty when there is none.
QStringList linesLostOrMerged(const QStringList& expected, const QStringList& program, const QStringList& plain);
}
