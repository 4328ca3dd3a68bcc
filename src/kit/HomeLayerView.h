#pragma once

#include "kit/PaintedLayerView.h"

// The layer view of the home window: a plain view with a painted layer
// (background colour, corner radius, border) that swallows mouse presses
// and releases so that clicks never fall through to what lies beneath.
class HomeLayerView : public PaintedLayerView {
    Q_OBJECT
public:
    explicit HomeLayerView(QWidget* parent = nullptr);

    void setLayerColor(const QColor& color) { setBackgroundColor(color); }
    QColor layerColor() const { return backgroundColor(); }
};
