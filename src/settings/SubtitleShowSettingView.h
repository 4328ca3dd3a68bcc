#pragma once

#include "settings/SubtitlePickerView.h"

class PXGlobalOptionManager;

// Which texts the subtitles show (SubtitleDisplay, in that order). Marking writes nothing, so seeding never changes the
// options object; a click writes the clicked value.
class SubtitleShowSettingView : public SubtitlePickerView {
    Q_OBJECT
public:
    explicit SubtitleShowSettingView(PXGlobalOptionManager& options, QWidget* parent = nullptr);

    void applySelection() override;
    void didTap(int index) override;

private:
    PXGlobalOptionManager& m_options;
};
