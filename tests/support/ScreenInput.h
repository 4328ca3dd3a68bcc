#pragma once

// Real pointer and keyboard input on the X server, as a user gives it
// (xdotool), and whether a view is really on the screen.

#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;

namespace ScreenInput {

// Runs xdotool and waits for it; false when it fails or hangs.
bool xdotool(const QStringList& arguments);
// Moves the pointer to `at` and waits until the X server reports it there;
// false when it never gets there.
[[nodiscard]] bool moveTo(QPoint at);
// A press and release of the left button at `at`, once the pointer is there.
[[nodiscard]] bool clickAt(QPoint at);
// A press and release of the left button at the widget's centre on screen.
bool clickOn(QWidget* view);
// Types the text into whatever has the keyboard focus.
bool typeText(const QString& text);
// The window is mapped and drawn, and the view is on it.
bool shownOnScreen(QWidget* view);

}
