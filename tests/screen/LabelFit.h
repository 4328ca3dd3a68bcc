#pragma once

#include "screen/LabelLayout.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <gtest/gtest.h>

// What the tests of the translated labels measure a label by.
namespace LabelFit {
// Whether the label's text, laid out by its font's own metrics at the width
// of its text's box (wrapped at word boundaries), lies whole inside that
// box, and the box inside the label.
::testing::AssertionResult showsWholeText(const LabelLayout::Placed& label);
// The reddish pixels of the image inside `area`: the labels' text on white.
int redInk(const QImage& image, const QRect& area);
// The red ink of the text drawn whole, on one line, on white in that font.
int wholeTextInk(const QString& text, const QFont& font);
QString describe(const QRect& rect);
}
