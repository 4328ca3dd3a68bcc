/*
 * Builds a fixed look around the given font; being static, screenLook() can run before the base is
 * constructed.
 */
#include "screen/ScreenPopUpButton.h"

ScreenPopUpButton::ScreenPopUpButton(const QFont& font, QWidget* parent)
    : PopUp(screenLook(font), parent)
{
}

PopUpLook ScreenPopUpButton::screenLook(const QFont& font)
{
    PopUpLook look;
    look.font = font;
    look.titleInsets = QMargins(8, 0, 0, 0);
    look.fitsTitles = false;
    look.drawnByStyle = true;
    return look;
}
