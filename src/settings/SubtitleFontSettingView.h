#pragma once

#include "settings/SubtitlePickerView.h"

class PXGlobalOptionManager;

// Font size of the subtitles: "12", "16", "20", "24". Marking a choice
// writes its size; an index outside the four marks "12" and writes 12.
class SubtitleFontSettingView : public SubtitlePickerView {
    Q_OBJECT
public:
    explicit SubtitleFontSettingView(PXGlobalOptionManager& options, QWidget* parent = nullptr);

    static constexpr int sizes[4] = { 12, 16, 20, 24 };
    // The choice of a stored size: (size - 12) / 4 truncated toward zero.
    static int indexForFontSize(qint64 fontSize);

    void applySelection() override;

private:
    PXGlobalOptionManager& m_options;
};
