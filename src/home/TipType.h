#pragma once

#include <QObject>

// The notices TipVC shows (its type; the integer is the value). Declared to
// the meta-object system so that logs print the name.
namespace TipTypes {
Q_NAMESPACE

enum class TipType : int {
    mobileApp = 0, // get the mobile app; copies the site address
    latestVersion = 2, // already the latest version
    notLatestVersion = 3, // not the latest version; copies the site address
    subtitlesShared = 6, // live subtitles shared; copies the share link
};
Q_ENUM_NS(TipType)
}

using TipTypes::TipType;
