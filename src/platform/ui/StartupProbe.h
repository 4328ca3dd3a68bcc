#pragma once

#include <QElapsedTimer>

class QWidget;

// Start-up measurement for the bench: with PX_STARTUP_REPORT set, the
// program prints, once idle, the time from the start of main until its main
// window's first frame and the first frame that shows the window's content
// were painted and handed to the display, its resident memory, the CPU time it used until the content
// showed and the monotonic clock (QElapsedTimer's reference) then, which
// lets a launcher count the time from the start of the process, then quits:
//   startup first_frame_ms=<n> content_ms=<n> rss_kb=<n> cpu_ms=<n> content_clock_ms=<n>
// With PX_STARTUP_SMAPS set to a path, it also copies its memory map
// (/proc/self/smaps) there.
//
// With PX_STARTUP_TRACE set, mark() prints the time since main to stderr:
//   startup <ms> <what>
namespace StartupProbe {
bool requested();
// Starts the clock of mark().
void begin(const QElapsedTimer& sinceMain);
void mark(const char* what);
// Watches the window; idleMs after the content shows, it reports and quits.
void watch(QWidget* window, const QElapsedTimer& sinceMain, int idleMs = 1500);
}
