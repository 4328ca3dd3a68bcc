#pragma once

#include <QString>

// What kind of desktop session the program runs in, and how it reaches the
// screen and the global keys there. In a Wayland session the windows run
// through XWayland (Qt's xcb plugin), where they can be placed and kept on
// top; the screen picture and the global keys come from the desktop portals,
// since XWayland sees neither the native windows nor the keys pressed over
// them.
namespace DesktopSession {

// A Wayland session: WAYLAND_DISPLAY is set or XDG_SESSION_TYPE says
// "wayland", whichever plugin Qt runs on.
bool isWayland();
// The same for given values (tests).
bool isWayland(const QString& waylandDisplay, const QString& sessionType);

// Before the application object exists: in a Wayland session the windows go
// through XWayland unless the user chose a platform (QT_QPA_PLATFORM); Qt's
// Wayland plugin stays the fallback where no XWayland answers.
void chooseWindowSystem();
// The QT_QPA_PLATFORM value chooseWindowSystem sets, or an empty text for
// none (the user's own choice, or not a Wayland session).
QString platformChoice(bool wayland, const QString& userChoice);

// Screen pictures and global keys come from the desktop portals: a Wayland
// session with the windows on XWayland.
bool usesPortals();
// Qt runs on its own Wayland plugin (the user asked for it): the snip panels
// cannot be placed over the screen.
bool qtOnWayland();

// The commands a user binds to keys in the desktop's keyboard settings where
// the desktop offers no global-shortcut portal. They name the running
// program by its full path, since a program started from its build folder
// is not on the PATH of the desktop's key bindings.
QString snipCommand();
QString translateRegionCommand();
// A command line that runs a program (its full path, quoted for a shell)
// with one argument; "corvel" for no path.
QString programCommand(const QString& program, const QString& argument);
// Text as one word of a POSIX shell command line: bare when no character
// of it means anything to the shell, else in single quotes.
QString shellWord(const QString& text);

}
