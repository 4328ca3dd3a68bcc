/*
 * Lays out a grid cell once in the constructor and fills it from the item catalogue in
 * configure(), which can be called again for another item. The background picture is created
 * first, so the icons and title lie above it.
 */
#include "kit/HomeItemCell.h"

#include "kit/ImageView.h"
#include "kit/Style.h"
#include "kit/ViewLayer.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

HomeItemCell::HomeItemCell(QWidget* parent)
    : HomeLayerView(parent)
    , m_bgImg(new ImageView(this))
    , m_iconImg(new ImageView(this))
    , m_titleLab(Style::label(QString(), 11, Qt::black, this))
    , m_yiwenImg(new ImageView(QStringLiteral("yiwen2"), this))
{
    setLayerColor(Qt::white);
    setCornerRadius(5);
    ViewLayer::ensure(m_bgImg)->setBackgroundColor(Qt::white);
    ViewLayer::ensure(m_bgImg)->setCornerRadius(5);
    m_yiwenImg->hide();

    Anchors::make(m_bgImg).edges(this);
    Anchors::make(m_iconImg).left(this, 10).centerY(this).size(30, 30);
    Anchors::make(m_titleLab).left(m_iconImg, 5, Anchors::Right).centerY(this);
    Anchors::make(m_yiwenImg).right(this, -10).centerY(this).size(20, 20);
}

void HomeItemCell::configure(HomeItemStyle item, bool help, int index)
{
    const HomeItemInfo info = HomeItemStyles::itemInfo(item);
    m_bgImg->setImageName(info.bgImageName);
    m_titleLab->setText(info.title);
    // The anchors give the title no width, so it is sized to the new text here.
    m_titleLab->adjustSize();
    m_iconImg->setImageName(info.iconName);
    m_help = help;
    // HomeMainItemView reads this back to find the help text for a hovered cell.
    m_index = index;
    m_yiwenImg->setVisible(help);
}
