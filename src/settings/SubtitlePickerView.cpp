/*
 * Keeps a titled row of choices, text buttons or color swatches, of which one is marked. A
 * choice's position in m_choices is its index: a click stores it in m_selectIndex and calls
 * applySelection(), where subclasses call markSelection() and write their option. Subclasses add
 * their choices first and then call layoutRow() once.
 */
#include "settings/SubtitlePickerView.h"

#include "kit/ClickRecognizer.h"
#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"
#include "settings/SettingSelectBtnView.h"
#include "settings/SettingSelectColorView.h"

#include <QLabel>

SubtitlePickerView::SubtitlePickerView(const QString& title, QWidget* parent)
    : SwallowingView(parent)
    , m_tipLab(Style::label(title, systemFont12(), color333333(), this))
{
    Anchors::make(m_tipLab).left(this, 40).top(this, 10);
}

void SubtitlePickerView::didTap(int index)
{
    m_selectIndex = index;
    applySelection();
}

SettingSelectBtnView* SubtitlePickerView::addTextChoice(const QString& title)
{
    auto* btn = new SettingSelectBtnView(this);
    btn->titleLab()->setText(title);
    Style::setTextColor(btn->titleLab(), Qt::black);
    btn->iconImg()->setImageName(QStringLiteral("settinggou"));
    ViewExt::setCornerRadiusEx(btn, 10);
    btn->setIsSelect(false);
    // Taken before the append, so it equals the position the button is about to get.
    const int index = int(m_choices.size());
    ClickRecognizer::attach(btn, [this, index](ClickRecognizer&) { didTap(index); });
    m_choices.append(btn);
    return btn;
}

SettingSelectColorView* SubtitlePickerView::addSwatch(const QString& hex)
{
    auto* swatch = new SettingSelectColorView(this);
    ViewExt::setCornerRadiusEx(swatch->colorV(), 5);
    // A hex text that does not parse gives a transparent swatch.
    ViewExt::setLayerBackgroundColor(swatch->colorV(), colorFromHex(hex).value_or(QColor(Qt::transparent)));
    swatch->iconImg()->setImageName(QStringLiteral("colorgou"));
    // Only a swatch added as the very first choice starts with its check mark shown.
    swatch->iconImg()->setVisible(m_choices.isEmpty());
    const int index = int(m_choices.size());
    ClickRecognizer::attach(swatch, [this, index](ClickRecognizer&) { didTap(index); });
    m_choices.append(swatch);
    return swatch;
}

// Places only the choices added so far, each to the right of the one before and centered on the
// first. Width 80 and gap 10 put the left edges at 40, 130, 220 and 310.
void SubtitlePickerView::layoutRow(int width, int height, int gap, int topGap)
{
    QWidget* first = nullptr;
    QWidget* previous = nullptr;
    for (QWidget* c : m_choices) {
        if (!previous) {
            Anchors::make(c).left(this, 40).top(m_tipLab, topGap, Anchors::Bottom).size(width, height);
            first = c;
        } else {
            Anchors::make(c).left(previous, gap, Anchors::Right).centerY(first).size(width, height);
        }
        previous = c;
    }
}

// Visits every choice so the old mark is cleared along with setting the new one; an index outside
// the list leaves none marked.
void SubtitlePickerView::markSelection()
{
    for (int i = 0; i < m_choices.size(); ++i) {
        const bool selected = i == m_selectIndex;
        if (auto* btn = qobject_cast<SettingSelectBtnView*>(m_choices[i]))
            btn->setIsSelect(selected);
        else if (auto* swatch = qobject_cast<SettingSelectColorView*>(m_choices[i]))
            swatch->setIsSelect(selected);
    }
}
