#pragma once

#include "settings/SubtitlePickerView.h"

// Which texts the subtitles show: "仅显示译文" (0), "仅显示原文" (1),
// "双语字幕" (2). Marking writes nothing, so seeding never changes the
// options object; a click writes the clicked value.
class SubtitleShowSettingView : public SubtitlePickerView {
    Q_OBJECT
public:
    explicit SubtitleShowSettingView(QWidget* parent = nullptr);

    void applySelection() override;
    void didTap(int index) override;
};
