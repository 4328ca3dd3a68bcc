#pragma once

#include <QElapsedTimer>

class QWidget;

// Start-up measurement for the bench: with PX_STARTUP_REPORT set, the
// program prints, once idle, the time from the start of main to its main
// window's first frame and to the first frame that shows the window's
// content, and its resident memory, then quits:
//   startup first_frame_ms=<n> content_ms=<n> rss_kb=<n>
namespace StartupProbe {
bool requested();
// Watches the window; idleMs after the content shows, it reports and quits.
void watch(QWidget* window, const QElapsedTimer& sinceMain, int idleMs = 1500);
// Resident set size of this process in KiB (0 when unknown).
long residentKb();
}
