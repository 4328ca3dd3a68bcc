/*
 * Only hands the parent to PaintedLayerView, adding no behaviour of its own.
 */
#include "kit/LayerView.h"

LayerView::LayerView(QWidget* parent)
    : PaintedLayerView(parent)
{
}
