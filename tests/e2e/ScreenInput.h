#pragma once

// Real pointer and keyboard input on the X server for the end-to-end tests
// (xdotool), and whether a view is really on the screen.

#include <QString>
#include <QStringList>

class QWidget;

namespace ScreenInput {

// Runs xdotool and waits for it; false when it fails or hangs.
bool xdotool(const QStringList& arguments);
// A press and release of the left button at the widget's centre on screen.
bool clickOn(QWidget* view);
// Types the text into whatever has the keyboard focus.
bool typeText(const QString& text);
// The window is mapped and drawn, and the view is on it.
bool shownOnScreen(QWidget* view);

}
