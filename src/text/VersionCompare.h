#pragma once

#include <QString>

// The one version rule of the program: dot-separated parts compared as
// integers from left to right, a missing part counting 0. Text that is not
// digits and dots, or a part too large for an integer, is never newer.
namespace VersionCompare {
bool isNewer(const QString& candidate, const QString& current);
}
