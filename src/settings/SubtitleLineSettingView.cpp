/*
 * Offers 1 to 3 subtitle lines as text choices and stores the marked one, so index 0 writes 1 and
 * index 2 writes 3.
 */
#include "settings/SubtitleLineSettingView.h"

#include "app/PXGlobalOptionManager.h"

SubtitleLineSettingView::SubtitleLineSettingView(PXGlobalOptionManager& options, QWidget* parent)
    : SubtitlePickerView(QStringLiteral("字幕显示"), parent)
    , m_options(options)
{
    addTextChoice(QStringLiteral("1"));
    addTextChoice(QStringLiteral("2"));
    addTextChoice(QStringLiteral("3"));
    layoutRow(150, 40, 10, 10);
}

void SubtitleLineSettingView::applySelection()
{
    markSelection();
    m_options.setSubtitleLines(selectIndex() + 1);
}
