/*
 * Lays out one menu item around its title: the title is offset by 10 from the centre and the icon
 * ends 10 before the title's left edge, so a longer title moves the icon outwards.
 */
#include "settings/SettingMainCustomView.h"

#include "kit/ImageView.h"
#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

SettingMainCustomView::SettingMainCustomView(QWidget* parent)
    : SwallowingView(parent)
    , m_iconImg(new ImageView(this))
    , m_titleLab(Style::label(QString(), systemFont16(), Qt::black, this))
{
    ViewExt::setCornerRadiusEx(this, 10);
    Anchors::make(m_titleLab).centerY(this).centerX(this, 10);
    Anchors::make(m_iconImg).right(m_titleLab, -10, Anchors::Left).centerY(this).size(18, 18);
}
