/*
 * Places a 15 x 15 icon and an initially empty title in a row, both centred vertically, the title
 * following the icon's right edge.
 */
#include "kit/HomeLeftCustomView.h"

#include "kit/ImageView.h"
#include "kit/Style.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

HomeLeftCustomView::HomeLeftCustomView(QWidget* parent)
    : HomeLayerView(parent)
    , m_iconImg(new ImageView(this))
    , m_titleLab(Style::label(QString(), 14, Qt::black, this))
{
    Anchors::make(m_iconImg).left(this, 10).centerY(this).size(15, 15);
    Anchors::make(m_titleLab).left(m_iconImg, 10, Anchors::Right).centerY(this);
}
