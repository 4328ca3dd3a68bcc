#pragma once

#include "settings/SubtitlePickerView.h"

#include <QString>

class PXGlobalOptionManager;

// Background of the subtitle window: swatches "#1D1E1F" and "#E8E8E8".
// Marking writes "#1D1E1F" for the first choice and "#E8E8E8" for any other
// index; the write recolours the subtitle window and posts nothing.
class SubtitleBgSettingView : public SubtitlePickerView {
    Q_OBJECT
public:
    explicit SubtitleBgSettingView(PXGlobalOptionManager& options, QWidget* parent = nullptr);

    static QString dark() { return QStringLiteral("#1D1E1F"); }
    static QString light() { return QStringLiteral("#E8E8E8"); }
    // The choice of a stored colour: the first only for exactly "#1D1E1F".
    static int indexForColor(const QString& color) { return color == dark() ? 0 : 1; }

    void applySelection() override;

private:
    PXGlobalOptionManager& m_options;
};
