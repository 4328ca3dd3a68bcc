#include "settings/SubtitleFontSettingView.h"

#include "app/PXGlobalOptionManager.h"

SubtitleFontSettingView::SubtitleFontSettingView(PXGlobalOptionManager& options, QWidget* parent)
    : SubtitlePickerView(QStringLiteral("字体大小"), parent)
    , m_options(options)
{
    for (int size : sizes)
        addTextChoice(QString::number(size));
    layoutRow(80, 40, 10, 10);
}

int SubtitleFontSettingView::indexForFontSize(qint64 fontSize)
{
    return int((fontSize - 12) / 4);
}

void SubtitleFontSettingView::applySelection()
{
    // A size this program never stores (8 or less, 28 or more) falls back
    // to the first choice rather than to a size outside the list.
    if (selectIndex() < 0 || selectIndex() >= choiceCount())
        setSelectIndex(0);
    markSelection();
    m_options.setFontSize(sizes[selectIndex()]);
}
