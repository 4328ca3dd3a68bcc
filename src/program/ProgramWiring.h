#pragma once

// Fills the screen table with the screens of the later libraries (home,
// sign-in, update alert, tool windows, panels and pages) and connects the
// events several parts react to (HUD notices, hot keys). The program's
// entry and the end-to-end tests call it before starting the application.
namespace ProgramWiring {
void wire();
// Ctrl+Q ends the program (closing the main window only hides it).
void installQuitShortcut();
}
