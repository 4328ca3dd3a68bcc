#pragma once

#include "kit/PopUp.h"

// The pop-up of the screen translation pages: black text on a plain white
// square ground without the toolkit's arrow (an arrow image lies over its
// right end).
class ScreenPopUpButton : public PopUp {
    Q_OBJECT
public:
    ScreenPopUpButton(const QFont& font, QWidget* parent = nullptr);

    static PopUpLook screenLook(const QFont& font);
};
