#pragma once

#include <QImage>
#include <QString>

// What the Wayland session's output shows, taken as the desktop's own
// screenshot tool (grim) takes it, saved under the test output folder.
namespace WaylandOutput {
// A null picture when the tool fails.
QImage picture(const QString& fileName);
}
