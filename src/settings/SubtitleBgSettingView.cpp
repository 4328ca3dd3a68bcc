#include "settings/SubtitleBgSettingView.h"

#include "app/PXGlobalOptionManager.h"

SubtitleBgSettingView::SubtitleBgSettingView(QWidget* parent)
    : SubtitlePickerView(QStringLiteral("背景颜色"), parent)
{
    addSwatch(dark());
    addSwatch(light());
    layoutRow(45, 30, 20, 10);
}

void SubtitleBgSettingView::applySelection()
{
    markSelection();
    PXGlobalOptionManager::shared().setBackgroundColor(selectIndex() == 0 ? dark() : light());
}
