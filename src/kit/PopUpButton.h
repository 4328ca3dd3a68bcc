#pragma once

#include "kit/PopUp.h"

// A list pop-up drawn as plain centred black text on whatever lies beneath
// (no frame, no arrow of its own); its owner lays a box and an arrow picture
// around it.
class PopUpButton : public PopUp {
    Q_OBJECT
public:
    explicit PopUpButton(int pixelSize, QWidget* parent = nullptr);

    static PopUpLook plainLook(int pixelSize);

    // Selects the item with this title (in any case), or nothing when none
    // has it.
    void selectItemWithTitle(const QString& title);
};
