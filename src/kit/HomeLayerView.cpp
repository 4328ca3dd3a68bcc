/*
 * Passes the parent on; the colour accessors forward to PaintedLayerView.
 */
#include "kit/HomeLayerView.h"

HomeLayerView::HomeLayerView(QWidget* parent)
    : PaintedLayerView(parent)
{
}
