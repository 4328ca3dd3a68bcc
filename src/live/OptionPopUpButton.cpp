/*
 * Gives the pop-up its look at construction and lets the title colour be changed later.
 */
#include "live/OptionPopUpButton.h"

#include "kit/Palette.h"

OptionPopUpButton::OptionPopUpButton(QWidget* parent)
    : PopUp(optionLook(), parent)
{
}

PopUpLook OptionPopUpButton::optionLook()
{
    PopUpLook look;
    look.text = color333333();
    look.disabledTextAlpha = 0.4;
    look.titleInsets = QMargins(14, 0, 18, 0);
    look.translucent = true;
    return look;
}

void OptionPopUpButton::setTitleColor(const QColor& color)
{
    // Starts from the current look, so its other settings stay.
    PopUpLook look = this->look();
    look.text = color;
    setLook(look);
}
