#include "settings/SubtitleLineSettingView.h"

#include "app/PXGlobalOptionManager.h"

SubtitleLineSettingView::SubtitleLineSettingView(QWidget* parent)
    : SubtitlePickerView(QStringLiteral("字幕显示"), parent)
{
    addTextChoice(QStringLiteral("1"));
    addTextChoice(QStringLiteral("2"));
    addTextChoice(QStringLiteral("3"));
    layoutRow(150, 40, 10, 10);
}

void SubtitleLineSettingView::applySelection()
{
    markSelection();
    PXGlobalOptionManager::shared().setSubtitleLines(selectIndex() + 1);
}
