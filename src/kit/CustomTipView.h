#pragma once

#include "kit/TipCardView.h"

#include <QLabel>

// The transient tip: a lightly dimmed area with a black 130 x 40 box holding
// one line of white text. It has no timer of its own (TipTool removes it).
class CustomTipView : public TipCardView {
    Q_OBJECT
public:
    explicit CustomTipView(QWidget* parent = nullptr);

    QLabel* tipLab();

    // A passing notice: Esc is for the overlay beneath it.
    EscapeRole escapeRole() const override { return EscapeRole::passesThrough; }

private:
    QLabel* m_tipLab = nullptr;
};
