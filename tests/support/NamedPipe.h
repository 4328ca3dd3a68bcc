#pragma once

#include <QString>
#include <functional>

// Named pipes where a program expects files of its own. Opened to read, a
// pipe waits for a writer; opened to write, for a reader: code that opens
// one as a file would wait for ever.
namespace NamedPipe {
// Makes a pipe at the path (which must be free).
bool make(const QString& path);
// Runs the work on a thread of its own and tells whether it ended by itself
// within `ms` milliseconds (a guard against a hang only). Should it still
// wait then, the pipe at `path` is opened from both ends until the work has
// ended, so that the test fails rather than hangs.
bool ends(const QString& path, const std::function<void()>& work, int ms = 30000);
}
