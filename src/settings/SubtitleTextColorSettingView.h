#pragma once

#include "settings/SubtitlePickerView.h"

#include <QStringList>

class Defaults;
class PXGlobalOptionManager;

// Colour of the original text (type 0) or of the translation (any other
// type): five swatches. It is seeded from the saved settings record, not
// from the options object, and marking writes the swatch's colour.
class SubtitleTextColorSettingView : public SubtitlePickerView {
    Q_OBJECT
public:
    SubtitleTextColorSettingView(PXGlobalOptionManager& options, Defaults& defaults, QWidget* parent = nullptr);

    static QStringList colors();

    int type = 0;

    // From the user's saved record: the first swatch whose text equals the
    // record's colour for this type exactly (case counts), else the first;
    // with no saved record nothing happens.
    void loadSavedSelection();
    void applySelection() override;

private:
    PXGlobalOptionManager& m_options;
    Defaults& m_defaults;
};
