#pragma once

#include "kit/HomeLayerView.h"

class QLabel;

// One line of text centred in a view that swallows mouse events; the owner
// dresses it and attaches a click recogniser to make it a text button.
class HomeCustomView : public HomeLayerView {
    Q_OBJECT
public:
    explicit HomeCustomView(QWidget* parent = nullptr);
    QLabel* titleLab() const { return m_titleLab; }

private:
    QLabel* m_titleLab;
};
