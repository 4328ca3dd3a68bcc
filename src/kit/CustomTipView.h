#pragma once

#include "kit/TipCardView.h"

#include <QLabel>

// The transient tip: a lightly dimmed area with a black box holding white
// text. The box is 130 x 40 for a short text and grows to hold a longer one
// whole, wrapping it when it is wider than the area. It has no timer of its
// own (TipTool removes it).
class CustomTipView : public TipCardView {
    Q_OBJECT
public:
    explicit CustomTipView(QWidget* parent = nullptr);

    QLabel* tipLab();

    // A passing notice: Esc is for the overlay beneath it.
    EscapeRole escapeRole() const override { return EscapeRole::passesThrough; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Sizes the box to the text.
    void fitBox();

    QLabel* m_tipLab = nullptr;
    QSize m_boxSize;
};
