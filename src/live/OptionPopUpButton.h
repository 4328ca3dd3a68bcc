#pragma once

#include "kit/PopUp.h"

// The pop-up of the option bar: draws only its selected title, centred,
// over whatever background its parent gives it.
class OptionPopUpButton : public PopUp {
    Q_OBJECT
public:
    explicit OptionPopUpButton(QWidget* parent = nullptr);

    static PopUpLook optionLook();
    void setTitleColor(const QColor& color);
};
