#pragma once

#include <QList>
#include <QRect>

// Where the interpreting window opens: the place the options object gives
// it (centred across the main screen, 100 points above its bottom) unless
// that covers controls of the home window the user must still reach (sign
// out, delete the account). Then it keeps that height and stands right of
// the controls, else left of them, else below or above them: the first of
// these places, moved inside the available area, that covers none. When
// none does, the given place stays.
//
// Rectangles are global, the window's without its frame; the controls are
// kept `gap` clear of the window's frame, a title bar above the window of
// up to `titleBar` included.
namespace TranslateWindowPlace {

constexpr int kGap = 12;
constexpr int kTitleBar = 40;

QRect clearOf(
    const QRect& place, const QList<QRect>& controls, const QRect& area, int gap = kGap, int titleBar = kTitleBar);

}
