#pragma once

#include "kit/PaintedLayerView.h"

// The layer view of the sign-in forms: a plain view with a painted layer
// (background colour, corner radius, border) that takes the presses and
// releases reaching it, so a click on an empty part of a form goes nowhere.
class LayerView : public PaintedLayerView {
    Q_OBJECT
public:
    explicit LayerView(QWidget* parent = nullptr);
};
