#pragma once

#include "settings/SubtitlePickerView.h"

class PXGlobalOptionManager;

// Number of subtitle lines: "1", "2", "3". Marking writes selectIndex + 1,
// also for an index that marks no choice.
class SubtitleLineSettingView : public SubtitlePickerView {
    Q_OBJECT
public:
    explicit SubtitleLineSettingView(PXGlobalOptionManager& options, QWidget* parent = nullptr);

    void applySelection() override;

private:
    PXGlobalOptionManager& m_options;
};
