/*
 * Lays out one strip item from two image views that its getters build on first use; it attaches no
 * click handling itself, only the pointing-hand cursors.
 */
#include "me/FeekImgCell.h"

#include "kit/ImageView.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"

FeekImgCell::FeekImgCell(QWidget* parent)
    : QWidget(parent)
{
    ViewExt::setLayerBackgroundColor(this, Qt::transparent);
    ViewExt::setCornerRadiusEx(this, 5);
    Anchors::make(iconImg()).edges(this);
    // iconImg() has already run on the line above, so the badge is the later sibling and stacks on
    // top of the picture.
    Anchors::make(delImg()).size(15, 15).right(iconImg()).top(iconImg());
}

ImageView* FeekImgCell::delImg()
{
    if (!m_delImg) {
        m_delImg = new ImageView(QStringLiteral("del_feek"), this);
        m_delImg->setCursor(Qt::PointingHandCursor);
    }
    return m_delImg;
}

ImageView* FeekImgCell::iconImg()
{
    if (!m_iconImg) {
        m_iconImg = new ImageView(QStringLiteral("feek_add"), this);
        m_iconImg->setCursor(Qt::PointingHandCursor);
    }
    return m_iconImg;
}
