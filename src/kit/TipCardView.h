#pragma once

#include "kit/OverlayView.h"

#include <QColor>
#include <QPointer>

// Base of the kit's cards: a dimmed area over the whole card (black at
// 20 %, corner radius 10) and above it a box of the given colour (corner
// radius 10), centred in the card at the size placeBox gives it. The card's
// own views go into the box.
class TipCardView : public OverlayView {
    Q_OBJECT
public:
    QWidget* sharedView() const { return m_sharedView; }
    QWidget* bgView() const { return m_bgView; }

protected:
    TipCardView(const QColor& boxColor, QWidget* parent);

    // The button Enter presses (nothing: Enter closes the card). Esc always
    // closes it. While it shows the card has the keyboard focus, which goes
    // back where it was when the card goes.
    virtual QWidget* keyButton() { return nullptr; }

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // Lays the dimmed area over the card and centres the box, width x height.
    void placeBox(int width, int height);

private:
    QWidget* m_sharedView;
    QWidget* m_bgView;
    QPointer<QWidget> m_focusBefore;
};
