#pragma once

#include "kit/Palette.h"

#include <QComboBox>

// The pop-up of the option bar: a combo box that draws only its selected
// title, centred, over whatever background its parent gives it.
class OptionPopUpButton : public QComboBox {
    Q_OBJECT
public:
    explicit OptionPopUpButton(QWidget* parent = nullptr);

    QColor titleColor = color333333();
    // Where the title is drawn (a longer title is cut short with an ellipsis).
    QRect titleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
