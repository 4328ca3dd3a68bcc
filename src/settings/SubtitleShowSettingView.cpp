/*
 * Offers the three display modes as text buttons and keeps marking apart from storing:
 * applySelection only updates the marks, while didTap also hands the choice to the options object.
 */
#include "settings/SubtitleShowSettingView.h"

#include "app/PXGlobalOptionManager.h"

SubtitleShowSettingView::SubtitleShowSettingView(PXGlobalOptionManager& options, QWidget* parent)
    : SubtitlePickerView(QStringLiteral("字幕显示"), parent)
    , m_options(options)
{
    addTextChoice(QStringLiteral("仅显示译文"));
    addTextChoice(QStringLiteral("仅显示原文"));
    addTextChoice(QStringLiteral("双语字幕"));
    layoutRow(150, 40, 10, 10);
}

void SubtitleShowSettingView::applySelection()
{
    markSelection();
}

void SubtitleShowSettingView::didTap(int index)
{
    // The index has to be set first, because markSelection compares against it.
    setSelectIndex(index);
    applySelection();
    m_options.setIsShowBilingual(static_cast<SubtitleDisplay>(index));
}
