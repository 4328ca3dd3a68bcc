#pragma once

#include <QObject>

class OverlayView;
class QWidget;

// Esc closes the topmost overlay of the window it is typed in, whichever
// widget of that window has the keyboard focus: an application-wide filter
// of key presses, installed once the first overlay is attached. Overlays
// that pass Esc through are skipped; one that stays takes Esc and closes
// nothing. With no overlay shown, or while a pop-up list is open, Esc goes
// on as usual.
class OverlayEscape : public QObject {
    Q_OBJECT
public:
    static void install();

    // The overlay Esc would act on in this window, if any.
    static OverlayView* topmost(QWidget* window);
    // Whether a is drawn above b (both in one window).
    static bool stacksAbove(const QWidget* a, const QWidget* b);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit OverlayEscape(QObject* parent);
};
