#pragma once

#include <QString>

// What the program knows about itself.
namespace AppInfo {
// Short version ("1.1.5"), from the project version.
QString shortVersion();
// Program name, used for the config and cache folders.
QString bundleName();
// The product's name as the user sees it: window titles, the guide, the
// desktop entry.
QString displayName();
}
