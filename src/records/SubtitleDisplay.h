#pragma once

#include <QObject>

// Which texts the subtitle rows show (the stored "isShowBilingual", whose
// integer is the value; a stored value outside these shows both texts and
// is kept as it is). Declared to the meta-object system so that logs print
// the name.
namespace SubtitleDisplays {
Q_NAMESPACE

enum class SubtitleDisplay : int {
    translationOnly = 0, // 仅显示译文
    originalOnly = 1, // 仅显示原文
    bilingual = 2, // 双语字幕
};
Q_ENUM_NS(SubtitleDisplay)
}

using SubtitleDisplays::SubtitleDisplay;
