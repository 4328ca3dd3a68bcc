#pragma once

#include <functional>

// Runs clean-up work when the program ends: on a normal quit of the
// application, and on SIGINT or SIGTERM, which then quit the application
// through its event loop (a second such signal ends the program at once).
// Installed once, on the main thread, after the application object exists.
namespace QuitGuard {
// Adds work to run at the end; it runs on the main thread, once.
void add(std::function<void()> work);
// The work to run when a quit arrives; exposed for tests.
void runNow();
}
