/*
 * Shows one swatch per entry of colors() and turns the marked position back into that entry's text
 * for the options object. colors() serves the row of swatches, the lookup of the saved colour and
 * the write, so its order ties all three together.
 */
#include "settings/SubtitleTextColorSettingView.h"

#include "app/PXGlobalOptionManager.h"
#include "platform/core/Defaults.h"
#include "records/TranslateSettingModel.h"
#include "records/TypedKey.h"
#include "records/UserKeys.h"

SubtitleTextColorSettingView::SubtitleTextColorSettingView(
    PXGlobalOptionManager& options, Defaults& defaults, QWidget* parent)
    : SubtitlePickerView(QString(), parent)
    , m_options(options)
    , m_defaults(defaults)
{
    for (const QString& color : colors())
        addSwatch(color);
    layoutRow(45, 30, 20, 5);
}

QStringList SubtitleTextColorSettingView::colors()
{
    return { QStringLiteral("#DEDEDE"), QStringLiteral("#77B971"), QStringLiteral("#E9C686"), QStringLiteral("#6CBAF6"),
        QStringLiteral("#785FE2") };
}

void SubtitleTextColorSettingView::loadSavedSelection()
{
    const std::optional<TranslateSettingModel> record = PersistKeys::translateSettingKey(m_defaults).read();
    if (!record)
        return;
    const QString saved = type != 0 ? record->translationTextColor : record->originalTextColor;
    // "#E9C686" gives 2; a text that is not in the list gives -1, which becomes 0, and
    // applySelection then writes "#DEDEDE".
    const int index = int(colors().indexOf(saved));
    setSelectIndex(index < 0 ? 0 : index);
    applySelection();
}

void SubtitleTextColorSettingView::applySelection()
{
    // Keeps colors().at() within range, as there are as many choices as colours.
    if (selectIndex() < 0 || selectIndex() >= choiceCount())
        setSelectIndex(0);
    markSelection();
    const QString color = colors().at(selectIndex());
    if (type == 0)
        m_options.setOriginalTextColor(color);
    else
        m_options.setTranslationTextColor(color);
}
