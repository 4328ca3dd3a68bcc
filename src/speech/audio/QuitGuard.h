#pragma once

#include <functional>

// Clean-up work that must run when the program ends, after the live session
// stopped: putting back the sound routing a switch changed. The program's
// one ordered shutdown runs it (whatever asked for the quit: a signal, the
// desktop session's end, Ctrl+Q, the tray or the last window); nothing here
// catches signals or quits.
namespace QuitGuard {
// Adds work to run at the end; it runs on the main thread, once.
void add(std::function<void()> work);
// Runs the work added so far (once; later calls do nothing).
void runNow();
}
