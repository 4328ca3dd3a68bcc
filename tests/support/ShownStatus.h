#pragma once

#include "support/ScriptedHttpPeer.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;

// A status line of the screen tools (a label the user reads over the
// desktop), checked as the window system shows it.
namespace ShownStatus {

// Answers the translation requests: a line that holds one of the words of
// `failing` (read at each request) gets a reply without a translation, any
// other line a translation.
ScriptedHttpPeer::Responder failingLines(const QStringList* failing);

// What the screen shows in an area of it (the X server's or the
// compositor's own picture).
using ScreenGrab = std::function<QImage(const QRect& area)>;

// The label lies whole on the screen, lays out its whole text in its frame,
// meets neither `picture` (when not null) nor any of `lines` (screen
// coordinates), and the screen shows it as it draws itself, until it
// does (so no other window or parent covers or cuts it); its text read back
// from the screen by the program's recogniser holds the label's number.
// The screen's picture of it is saved as `name`.png.
void expectWholeOnScreen(QLabel* label, const QRect& screen, const QRect& picture, const QList<QRect>& lines,
    const QString& name, const ScreenGrab& grab);

// The lines of dark ink on light paper in an area of a picture: each run of
// rows with ink, as tight as its ink.
QList<QRect> inkLines(const QImage& picture, const QRect& area);

}
