#pragma once

#include <QtGlobal>

// Which texts the subtitle rows show (the stored "isShowBilingual"; a stored
// value outside these shows both texts).
enum class SubtitleDisplay {
    translationOnly = 0, // 仅显示译文
    originalOnly = 1, // 仅显示原文
    bilingual = 2, // 双语字幕
};

constexpr qint64 displayCode(SubtitleDisplay display)
{
    return static_cast<qint64>(display);
}
