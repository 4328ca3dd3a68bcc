/*
 * Hands the parent to PaintedLayerView; the constructor adds nothing more.
 */
#include "account/LayerView.h"

LayerView::LayerView(QWidget* parent)
    : PaintedLayerView(parent)
{
}
