#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

// Shared fonts, greys, colours and colour helpers of the screens: the one
// set every tool's look is made of (labels come from Style). Fonts use pixel
// sizes; each shared font and grey is made once and reused.

const QFont& systemFont10();
const QFont& systemFont11();
const QFont& systemFont12();
const QFont& systemFont13();
const QFont& systemFont14();
const QFont& systemFont15();
const QFont& systemFont16();
const QFont& systemFont17();

// The application font at a pixel size and weight (QFont::Black stands for
// the heaviest system weight).
QFont systemFont(int pixelSize, QFont::Weight weight = QFont::Normal);

const QColor& color333333();
const QColor& color666666();
const QColor& color999999();
const QColor& colorAAAAAA();
const QColor& colorEEEEEE();
const QColor& colorFAFAFA();
const QColor& colorF9F9F9();
const QColor& colorF0F0F0();

// The accent (RGB 15, 227, 189): links, selected items, primary buttons.
QColor accentColor(double alpha = 1.0);
// The red of failures and deletions (RGB 236, 39, 39).
QColor failureColor();
// The black at 20 % that dims a page behind a card shown over it.
QColor backdropColor();
// The pale green behind windows and page headers (RGB 240, 248, 246).
QColor paleGreenColor();

// Red, green and blue on the 0-255 scale, alpha on 0-1; no clamping.
QColor rgbColor(double red, double green, double blue, double alpha = 1.0);

// "#RRGGBB" at the given opacity; nothing for any other text.
std::optional<QColor> colorFromHex(const QString& hex, double alpha = 1.0);

// Primary screen size, read once (0 without a screen).
double screenWidth();
double screenHeight();
// Design sizes (1200 x 700) scaled to the screen, truncated toward zero.
double scaleWidth(double x);
double scaleHeight(double x);

namespace Palette {
// (screenSize / designSize) * x truncated toward zero; 0 when not finite.
double scaled(double screenSize, double designSize, double x);
}
