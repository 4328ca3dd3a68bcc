/*
 * Arranges an icon, two labels and a copy icon on one row and absorbs mouse clicks that reach the
 * row itself. The parts are made on first access, so the constructor's layout calls create them,
 * and make() then sets the icon, the title and the starting value. Later calls return the same
 * child, so an owner can change its text or attach a recogniser at a later time.
 */
#include "me/BusinessCooperationItemView.h"

#include "kit/Palette.h"
#include "kit/Style.h"
#include "kit/ViewExtensions.h"
#include "platform/ui/Anchors.h"

#include <QLabel>
#include <QMouseEvent>

BusinessCooperationItemView::BusinessCooperationItemView(QWidget* parent)
    : QWidget(parent)
{
    ViewExt::setLayerBackgroundColor(this, Qt::white);
    // Half of the 60 the cooperation card gives a row's height, which rounds the ends fully.
    ViewExt::setCornerRadiusEx(this, 30);
    Anchors::make(iconImg()).left(this, 20).centerY(this).size(40, 40);
    Anchors::make(tipLab()).top(iconImg(), 2).left(iconImg(), 10, Anchors::Right);
    Anchors::make(tip1Lab()).top(tipLab(), 5, Anchors::Bottom).left(iconImg(), 10, Anchors::Right);
    // The negative offset puts the icon 20 inside the right edge.
    Anchors::make(copyeImg()).right(this, -20).centerY(this).size(15, 15);
}

BusinessCooperationItemView* BusinessCooperationItemView::make(
    const QString& icon, const QString& title, QWidget* parent)
{
    auto* row = new BusinessCooperationItemView(parent);
    row->iconImg()->setImageName(icon);
    row->tipLab()->setText(title);
    row->tip1Lab()->setText(defaultValue());
    return row;
}

ImageView* BusinessCooperationItemView::iconImg()
{
    if (!m_iconImg)
        m_iconImg = new ImageView(this);
    return m_iconImg;
}

ImageView* BusinessCooperationItemView::copyeImg()
{
    if (!m_copyeImg) {
        m_copyeImg = new ImageView(QStringLiteral("copy"), this);
        m_copyeImg->setCursor(Qt::PointingHandCursor);
    }
    return m_copyeImg;
}

QLabel* BusinessCooperationItemView::tipLab()
{
    if (!m_tipLab)
        m_tipLab = Style::label(QStringLiteral("我的客服"), systemFont15(), color333333(), this);
    return m_tipLab;
}

QLabel* BusinessCooperationItemView::tip1Lab()
{
    if (!m_tip1Lab)
        m_tip1Lab = Style::label(defaultValue(), systemFont14(), accentColor(), this);
    return m_tip1Lab;
}

void BusinessCooperationItemView::mousePressEvent(QMouseEvent* event)
{
    // An accepted press is not passed on to the parent widget.
    event->accept();
}

void BusinessCooperationItemView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
