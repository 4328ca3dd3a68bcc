#pragma once

class QWidget;

// The level a dialog of the program opens at: above the program's pinned
// (stay-on-top) windows. A window manager keeps a pinned window above every
// ordinary one, a dialog over another of the program's windows included, so
// while one is shown the dialog is pinned as well and opens on top of it.
namespace DialogLevel {

// Whether a window of the program other than `except` is shown pinned.
bool pinnedWindowShown(const QWidget* except = nullptr);

// Gives the dialog, not yet shown, the level it needs.
void keepAbovePinnedWindows(QWidget& dialog);

}
