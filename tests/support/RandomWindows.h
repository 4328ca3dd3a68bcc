#pragma once

#include "support/RecognitionCase.h"

#include <QStringList>

// Windows of text drawn from parameters picked at random, each with the
// lines it shows and the language they are read in: the text recogniser is
// judged on windows that nothing was tuned to. A window shows English,
// Chinese or Japanese sentences made up from word lists (RandomText), or
// lines of code, in one of the fonts below at 9 to 28 pixels (Chinese and
// Japanese from 12), light, regular, medium or bold, on a light or a dark
// theme of its own colours, its lines spaced from touching to nearly twice
// the font's height, set as a wrapped paragraph or a list; or code beside
// a gutter of line numbers (the line read is the number, a blank and the
// code), two columns (each a paragraph or a list), or a list whose lines
// each follow an icon (a drawn shape); sometimes with a band of desktop of
// another colour along one edge. The fonts: DejaVu Sans, Serif and Mono,
// the URW fonts (Nimbus Sans, Roman and Mono PS, URW Gothic, C059, P052),
// Noto Sans, Serif and Sans Mono CJK SC and JP. No line runs past the
// window's paper, and the lines of a window differ.
//
// Window `index` of a run is drawn from (seed, index) alone, so that one
// window can be drawn again without the others.
namespace RandomWindows {
RecognitionCase window(quint32 seed, int index);
// The font families the windows are drawn in that are not installed (a
// missing family would be drawn in another, and a seed would not repeat a
// run on another machine).
QStringList missingFamilies();
}
