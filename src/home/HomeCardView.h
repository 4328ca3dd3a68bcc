#pragma once

#include "home/HomeCardFrame.h"

// The card frame of the home window's confirmation cards. A click on the
// backdrop or on the close icon removes the card (didTap1); clicks on the
// panel stay on it.
class HomeCardView : public HomeCardFrame {
    Q_OBJECT
public:
    HomeCardView(const QString& title, const QString& backgroundImage, QWidget* parent = nullptr);

    // Removes the card from its host.
    void didTap1();
};
