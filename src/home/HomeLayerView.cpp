/*
 * The constructor only passes the parent on to PaintedLayerView.
 */
#include "home/HomeLayerView.h"

HomeLayerView::HomeLayerView(QWidget* parent)
    : PaintedLayerView(parent)
{
}
