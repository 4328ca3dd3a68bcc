#pragma once

#include <QString>

// What the program knows about itself.
namespace AppInfo {
// Short version ("1.1.5"), from the project version.
QString shortVersion();
// Program name, used for the config and cache folders.
QString bundleName();
}
