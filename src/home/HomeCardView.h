#pragma once

#include "kit/HomeCardFrame.h"

#include <QPointer>

// The card frame of the home window's confirmation cards. A click on the
// backdrop or on the close icon removes the card (didTap1); clicks on the
// panel stay on it.
class HomeCardView : public HomeCardFrame {
    Q_OBJECT
public:
    HomeCardView(const QString& title, const QString& backgroundImage, QWidget* parent = nullptr);

    // Removes the card from its host.
    void didTap1();

protected:
    // The button Enter presses (none: Enter does nothing). While it shows
    // the card has the keyboard focus, which goes back where it was when
    // the card goes.
    virtual QWidget* keyButton() { return nullptr; }

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<QWidget> m_focusBefore;
};
