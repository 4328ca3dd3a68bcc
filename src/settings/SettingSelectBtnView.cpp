/*
 * Draws a choice in one of two states, both set by setIsSelect. The constructor only places the
 * title and check mark and applies no state, so the owner's first setIsSelect call decides whether
 * the check shows.
 */
#include "settings/SettingSelectBtnView.h"

#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "kit/ViewLayer.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

SettingSelectBtnView::SettingSelectBtnView(QWidget* parent)
    : SwallowingView(parent)
    , m_iconImg(new ImageView(this))
    , m_titleLab(Style::label(QString(), systemFont13(), Qt::black, this, Qt::AlignCenter))
{
    Anchors::make(m_titleLab).left(this).right(this).centerY(this);
    Anchors::make(m_iconImg).right(this).bottom(this).size(15, 15);
}

void SettingSelectBtnView::setIsSelect(bool selected)
{
    m_isSelect = selected;
    // Without a layer, fill and border are skipped while title and check still change; call again
    // once the layer exists.
    if (ViewLayer* layer = ViewLayer::of(this)) {
        layer->setBackgroundColor(selected ? accentColor(0.1) : QColor(Qt::transparent));
        layer->setBorderWidth(selected ? 0 : 1);
        layer->setBorderColor(colorF0F0F0());
    }
    Style::setTextColor(m_titleLab, selected ? accentColor() : QColor(Qt::black));
    m_iconImg->setVisible(selected);
}
