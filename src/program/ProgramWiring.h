#pragma once

// Connects the core's hooks to the screens and tools of the later libraries
// (home, sign-in, HUD notices, update alert, hot-key targets). The program's
// entry and the end-to-end tests call it before starting the application.
namespace ProgramWiring {
void wire();
// Ctrl+Q ends the program (closing the main window only hides it).
void installQuitShortcut();
}
