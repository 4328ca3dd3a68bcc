#include "kit/PopUpButton.h"

PopUpButton::PopUpButton(int pixelSize, QWidget* parent)
    : PopUp(plainLook(pixelSize), parent)
{
}

PopUpLook PopUpButton::plainLook(int pixelSize)
{
    PopUpLook look;
    look.pixelSize = pixelSize;
    look.titleInsets = QMargins(4, 0, 4, 0);
    return look;
}

void PopUpButton::selectItemWithTitle(const QString& title)
{
    PopUp::selectItemWithTitle(title, Qt::MatchExactly);
}
