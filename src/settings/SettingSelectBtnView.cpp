#include "settings/SettingSelectBtnView.h"

#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/ViewExtensions.h"
#include "kit/ViewLayer.h"
#include "platform/ui/Anchors.h"
#include "settings/SettingStyle.h"

#include <QLabel>

SettingSelectBtnView::SettingSelectBtnView(QWidget* parent)
    : SwallowingView(parent)
    , m_iconImg(new ImageView(this))
    , m_titleLab(ViewExt::makeLabel(QString(), systemFont13(), Qt::black, Qt::AlignHCenter, this))
{
    Anchors::make(m_titleLab).left(this).right(this).centerY(this);
    Anchors::make(m_iconImg).right(this).bottom(this).size(15, 15);
}

void SettingSelectBtnView::setIsSelect(bool selected)
{
    m_isSelect = selected;
    if (ViewLayer* layer = ViewLayer::of(this)) {
        layer->setBackgroundColor(selected ? SettingStyle::accent(0.1) : QColor(Qt::transparent));
        layer->setBorderWidth(selected ? 0 : 1);
        layer->setBorderColor(colorF0F0F0());
    }
    SettingStyle::setTextColor(m_titleLab, selected ? SettingStyle::accent() : QColor(Qt::black));
    m_iconImg->setVisible(selected);
}
