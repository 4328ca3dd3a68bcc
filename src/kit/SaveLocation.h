#pragma once

#include <QString>

// Where the panels that save a file the user asked for open, and how the
// user learns where the file went: the same for every such save (the
// exports of a saved session, a session that could not be saved written to
// a file). The panels that pick a picture to send open where the user keeps
// pictures, never in the folder the program was started from.
namespace SaveLocation {
// The folder a save panel opens in: the user's Documents folder, or the
// home folder where there is none.
QString startFolder();
// The folder a panel that picks a picture opens in: the user's Pictures
// folder, or the home folder where there is none.
QString pictureFolder();
// The folder of a saved file as the user is told it: native separators,
// with a zero-width space after each, so that a long folder wraps there.
QString shownFolder(const QString& path);
// The file's address, percent-encoded (file:///...).
QString fileUrlText(const QString& path);
// Puts the file's address on the clipboard, so that pasting it opens the
// file.
void copyLink(const QString& path);
}
