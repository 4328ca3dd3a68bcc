/*
 * Offers two swatches and writes the chosen colour to the shared options.
 */
#include "settings/SubtitleBgSettingView.h"

#include "app/PXGlobalOptionManager.h"

SubtitleBgSettingView::SubtitleBgSettingView(PXGlobalOptionManager& options, QWidget* parent)
    : SubtitlePickerView(QStringLiteral("背景颜色"), parent)
    , m_options(options)
{
    // The order matters: applySelection and indexForColor both take index 0 as the dark colour.
    addSwatch(dark());
    addSwatch(light());
    layoutRow(45, 30, 20, 10);
}

void SubtitleBgSettingView::applySelection()
{
    markSelection();
    m_options.setBackgroundColor(selectIndex() == 0 ? dark() : light());
}
