/*
 * Supplies PopUp with the fixed look of the settings pages, so all other behaviour comes from that
 * base class.
 */
#include "settings/SettingPopUpButton.h"

#include "kit/Palette.h"

SettingPopUpButton::SettingPopUpButton(QWidget* parent)
    : PopUp(settingLook(), parent)
{
}

PopUpLook SettingPopUpButton::settingLook()
{
    PopUpLook look;
    look.font = systemFont15();
    // Alpha is a fraction here: 100 of 255 is about 0.39.
    look.disabledTextAlpha = 100 / 255.0;
    look.fill = Qt::white;
    look.frame = QColor(0xD0, 0xD0, 0xD0);
    look.radius = 3;
    look.titleInsets = QMargins(8, 0, 24, 0);
    return look;
}
