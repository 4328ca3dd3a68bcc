/*
 * Anchors one initially empty label to the view's centre, whatever the view's size.
 */
#include "kit/HomeCustomView.h"

#include "kit/Style.h"
#include "platform/ui/Anchors.h"

#include <QLabel>

HomeCustomView::HomeCustomView(QWidget* parent)
    : HomeLayerView(parent)
    , m_titleLab(Style::label(QString(), 14, Qt::black, this))
{
    Anchors::make(m_titleLab).center(this);
}
