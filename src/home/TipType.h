#pragma once

// The notices TipVC shows (its type).
enum class TipType {
    mobileApp = 0, // get the mobile app; copies the site address
    latestVersion = 2, // already the latest version
    notLatestVersion = 3, // not the latest version; copies the site address
    subtitlesShared = 6, // live subtitles shared; copies the share link
};

constexpr int tipCode(TipType type)
{
    return static_cast<int>(type);
}
