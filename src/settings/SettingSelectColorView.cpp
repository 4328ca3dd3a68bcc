/*
 * Places a swatch and a check mark; the check follows setIsSelect, which the constructor does not
 * call, so the owner sets the first state.
 */
#include "settings/SettingSelectColorView.h"

#include "kit/ImageView.h"
#include "platform/ui/Anchors.h"

SettingSelectColorView::SettingSelectColorView(QWidget* parent)
    : SwallowingView(parent)
    , m_colorV(new QWidget(this))
    , m_iconImg(new ImageView(this))
{
    Anchors::make(m_colorV).left(this).centerY(this).size(32, 20);
    Anchors::make(m_iconImg).right(this).bottom(this).size(15, 15);
}

void SettingSelectColorView::setIsSelect(bool selected)
{
    m_isSelect = selected;
    m_iconImg->setVisible(selected);
}
