#pragma once

#include "kit/PopUp.h"

// The pop-up button of the settings pages: a square bezel (white with a
// thin grey frame) showing the selected title centred in black 15-pixel
// text; clicking it opens the list of titles. No selection shows an empty
// bezel. The right end is left free for the arrow image laid over it.
class SettingPopUpButton : public PopUp {
    Q_OBJECT
public:
    explicit SettingPopUpButton(QWidget* parent = nullptr);

    static PopUpLook settingLook();
};
