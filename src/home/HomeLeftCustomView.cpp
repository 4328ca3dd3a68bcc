/*
 * Lines up a 15 by 15 icon and a label 10 to its right, both centred vertically and without
 * content at first.
 */
#include "home/HomeLeftCustomView.h"

#include "home/HomeStyle.h"
#include "kit/ImageView.h"
#include "platform/ui/Anchors.h"

HomeLeftCustomView::HomeLeftCustomView(QWidget* parent)
    : HomeLayerView(parent)
    , m_iconImg(new ImageView(this))
    , m_titleLab(HomeStyle::label(QString(), 14, Qt::black, this))
{
    Anchors::make(m_iconImg).left(this, 10).centerY(this).size(15, 15);
    Anchors::make(m_titleLab).left(m_iconImg, 10, Anchors::Right).centerY(this);
}
