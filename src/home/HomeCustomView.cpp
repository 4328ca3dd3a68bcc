/*
 * Places one label, created without text, at the centre of the layer view.
 */
#include "home/HomeCustomView.h"

#include "home/HomeStyle.h"
#include "platform/ui/Anchors.h"

HomeCustomView::HomeCustomView(QWidget* parent)
    : HomeLayerView(parent)
    , m_titleLab(HomeStyle::label(QString(), 14, Qt::black, this))
{
    Anchors::make(m_titleLab).center(this);
}
